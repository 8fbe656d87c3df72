// The tables of the Sessions, Servers and Models pages: their columns, the row builders that
// make the rows from App whenever they are needed, and the table state of the view shown.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "app/app.h"
#include "table/query_line.h"
#include "table/table.h"
#include "ui/look.h"

namespace kelvo {

bool is_table_page(Page page);

std::vector<TableColumn> sessions_columns();
std::vector<TableColumn> servers_columns();
std::vector<TableColumn> models_columns();
std::vector<TableColumn> tool_servers_columns();

// The saved chats of the Sessions view shown (all, or those naming the view's server).
Table sessions_table(const App& app);
// The configured servers in the data file's order.
Table servers_table(const App& app);
// The models of the Models view's server: the fetched list, then the current chat's model and
// the server's default model when the list lacks them.
Table models_table(const App& app);
// The tool servers in the data file's order.
Table tool_servers_table(const App& app);

// The table of a table page (an empty table for other pages).
Table page_table(const App& app, Page page);

// The state of the table shown on the page, created on first use.
TableState& page_table_state(App& app, Page page);
// The model highlighted on the Models page for the view's server, for keeping the highlight on
// it when that server's list arrives: read it before applying the list, then put it back.
std::optional<std::string> highlighted_model(const App& app);
void keep_model_highlight(App& app, const std::optional<std::string>& name);

// Goes to the Sessions page with the saved chat's row highlighted; a server view, search or
// filter that would hide it is given up.
void show_saved_chat_row(App& app, const std::string& id);

// A copy of it for drawing code that may not create one.
TableState shown_table_state(const App& app, Page page);

// "chat"/"chats", "server"/"servers", "model"/"models".
TableNoun page_noun(Page page);

// The text shown in place of rows when the table has none at all.
std::string page_empty_text(Page page);

// The labels of the page's bar of views and the position of the view shown; no labels for the
// Servers page and for a Models page without servers.
struct PageViews {
    std::vector<std::string> labels;
    std::vector<std::string> keys;
    int current = 0;
};
PageViews page_view_bar(const App& app, Page page);

// How a tool server runs: its command as one line, or its address.
std::string tool_server_runs_text(const ToolServer& server);
// The Tools page's line above its table.
std::string tool_servers_line(const App& app, std::size_t rows);

// A style of the look in force.
Style app_style(const App& app, StyleRole role);

// "2026-01-31 09:05": the first 16 characters of a stored time with the T made a space.
std::string minute_text(std::string_view timestamp);

}  // namespace kelvo
