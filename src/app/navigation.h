// Moving between pages, views and open chats, opening saved chats, and asking for model lists.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "app/app.h"
#include "store/server_choice.h"

namespace kelvo {

void go_to_page(App& app, Page page);
// Tab, Right and ] (+1); Shift-Tab, Left and [ (-1): Chat follows Settings and back.
void step_page(App& app, int delta);

// Makes open chat `index` current and shows the Chat page; an invalid index does nothing.
void go_to_open_chat(App& app, std::size_t index);

// v (+1) and V (-1): the next or previous view of the page.
void step_view(App& app, int delta);

// The Sessions page's views: "" (All) and one per server id; the Models page's: one per server.
std::vector<std::string> page_views(const App& app, Page page);

// Shows a view of the Sessions or Models page (a click on the bar of views, v and V).
void set_page_view(App& app, Page page, const std::string& view);

// The Sessions view shown: the stored one while its server exists, else "" (All).
std::string sessions_view_key(const App& app);

// The server whose models the Models page shows: the stored view's server when it exists, else
// the current chat's server, else the active one, else the first; none without servers.
const Server* models_view_server(const App& app);

// Opens a saved chat in a tab (or goes to the tab that holds it); false when it could not.
bool open_saved_chat(App& app, const std::string& id);

// True when the server's model list should be asked for: it was never asked and nothing is
// being fetched. A server that failed is asked again only on request (R), not on every visit.
bool wants_model_list(const App& app, const std::string& server_id);

// Every place that wants a server's model list comes here. Without force only a server whose
// list is wanted (above) is asked; R asks regardless.
void ask_for_model_list(App& app, const std::string& server_id, bool force = false);

// Starts a model-list job: takes the next job number, marks the server as being checked and
// queues the request in the outbox for the job system to run. Nothing happens when
// no server has that id.
void start_model_list_job(App& app, const std::string& server_id);

}  // namespace kelvo
