// Moving between pages, views and open chats, and opening saved chats.
#pragma once

#include <cstddef>
#include <string>

#include "app/app.h"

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

// Opens a saved chat in a tab (or goes to the tab that holds it).
void open_saved_chat(App& app, const std::string& id);

// True when the server's model list should be asked for: none known and none being fetched.
bool wants_model_list(const App& app, const std::string& server_id);

// The server a chat uses: its own when that exists, else the active one, else the first.
const Server* chat_server(const App& app, const Chat& chat);

}  // namespace kelvo
