// The Models page's rows: the models of the view's server, the listed ones first.
#include <algorithm>

#include "app/navigation.h"
#include "app/pages/tables/page_tables.h"
#include "text/utf8.h"

namespace kelvo {

// The one-wide first column holds the * that models_table sets for the chat's model; the other two
// hold the name and what uses it.
std::vector<TableColumn> models_columns() {
    return {
        {"", "", 1, 1, 1, false, false, false},
        {"Model", "", 12, 60, 1, false, true, true},
        {"Use", "", 10, 28, 1, false, false, true},
    };
}

// When no server is shown, the table has its columns and no rows.
Table models_table(const App& app) {
    Table table;
    table.columns = models_columns();
    const Server* server = models_view_server(app);
    if (server == nullptr) return table;

    std::vector<std::string> listed;
    if (const auto found = app.servers.find(server->id); found != app.servers.end()) listed = found->second.models;
    const Chat& chat = app.current().chat;
    const Server* chat_uses = chat_server(app.stored.data, chat);
    // The chat's model only counts when the chat uses this server, compared by pointer; otherwise
    // it is empty and adds no row.
    const std::string chat_choice = chat_uses == server ? chat_model(app.stored.data, chat) : std::string();
    const std::string server_default(trim_white_space(server->model));

    std::vector<std::string> names = listed;
    // The chat's model and then the server default are appended after the listed names when they
    // are missing, each at most once. Example: listed {a, b}, chat model c and default a give the
    // rows a, b, c.
    for (const std::string& extra : {chat_choice, server_default}) {
        if (!extra.empty() && std::find(names.begin(), names.end(), extra) == names.end()) names.push_back(extra);
    }
    const Style dim = app_style(app, StyleRole::Dim);
    const Style accent = app_style(app, StyleRole::Accent);
    for (const std::string& name : names) {
        const bool used_here = name == chat_choice;
        std::string uses;
        if (used_here) uses = "this chat";
        // A model that is both shows "this chat, server default".
        if (name == server_default) uses += uses.empty() ? "server default" : ", server default";
        TableRow row;
        row.key = name;
        row.cells = {used_here ? "*" : "", name, uses};
        // Only the first cell, the * marker, gets the accent style.
        row.cell_styles = {accent};
        // Names the server did not list are dimmed.
        if (std::find(listed.begin(), listed.end(), name) == listed.end()) row.row_style = dim;
        table.rows.push_back(std::move(row));
    }
    return table;
}

}  // namespace kelvo
