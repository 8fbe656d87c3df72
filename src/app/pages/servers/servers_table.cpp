// The Servers page's rows: one per configured server, in the data file's order.
#include "app/navigation.h"
#include "app/pages/tables/page_tables.h"

namespace kelvo {
namespace {

// Indexes into row.cells and row.cell_styles, so the order must match servers_columns().
enum ServersColumn {
    kServersActiveColumn,
    kServersNameColumn,
    kServersApiColumn,
    kServersAddressColumn,
    kServersModelColumn,
    kServersStateColumn,
};

// A server with no state entry counts as not checked and shows dim; the return after the switch
// covers values outside the listed cases.
StyleRole health_role(const ServerState* state) {
    switch (state ? state->health : ServerHealth::NotChecked) {
        case ServerHealth::NotChecked: return StyleRole::Dim;
        case ServerHealth::Checking: return StyleRole::Info;
        case ServerHealth::Online: return StyleRole::Good;
        case ServerHealth::NoModelList: return StyleRole::Warn;
        case ServerHealth::NotReachable: return StyleRole::Bad;
    }
    return StyleRole::Dim;
}

}  // namespace

std::vector<TableColumn> servers_columns() {
    return {
        {"", "", 1, 1, 1, false, false, false},
        {"Name", "", 10, 24, 1, false, true, true},
        {"API", "", 6, 6, 0, false, false, true},
        {"Address", "", 12, 34, 3, false, false, true},
        {"Default model", "Model", 10, 26, 2, false, false, true},
        {"State", "", 10, 18, 1, false, false, true},
    };
}

// One row per stored server, keyed by its id so the key handlers can look the server up again.
Table servers_table(const App& app) {
    Table table;
    table.columns = servers_columns();
    for (const Server& server : app.stored.data.servers) {
        // A server may have no run-time state yet, and then gets a null pointer.
        const auto found = app.servers.find(server.id);
        const ServerState* state = found == app.servers.end() ? nullptr : &found->second;
        TableRow row;
        row.key = server.id;
        // Any api other than Ollama is labelled OpenAI; the star marks the active server.
        row.cells = {server.id == app.stored.data.active_server ? "*" : "",
                     server.name,
                     server.api == ApiKind::Ollama ? "Ollama" : "OpenAI",
                     server.url,
                     server.model,
                     server_health_label(state)};
        // Sized to the column count before indexing; only the star and state cells get a style of
        // their own.
        row.cell_styles.resize(table.columns.size());
        row.cell_styles[kServersActiveColumn] = app_style(app, StyleRole::Accent);
        row.cell_styles[kServersStateColumn] = app_style(app, health_role(state));
        table.rows.push_back(std::move(row));
    }
    return table;
}

}  // namespace kelvo
