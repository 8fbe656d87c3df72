// The Tools page's rows: one per tool server, in the data file's order.
#include "app/pages/tables/page_tables.h"
#include "app/tools/tool_runs.h"
#include "text/shell_words.h"

namespace kelvo {
namespace {

// Indexes into each row's cells and cell_styles; the order must match tool_servers_columns and the
// cells list built in tool_servers_table.
enum ToolServersColumn {
    kToolServersOnColumn,
    kToolServersNameColumn,
    kToolServersRunsColumn,
    kToolServersStateColumn,
};

// A null run, for a server with no entry in app.tools.runs, is styled like NotStarted. The final
// return covers values outside the listed phases.
StyleRole tool_state_role(const ToolServerRun* run) {
    switch (run ? run->phase : ToolServerPhase::NotStarted) {
        case ToolServerPhase::NotStarted: return StyleRole::Dim;
        case ToolServerPhase::Starting: return StyleRole::Info;
        case ToolServerPhase::Ready: return StyleRole::Good;
        case ToolServerPhase::Failed: return StyleRole::Bad;
    }
    return StyleRole::Dim;
}

}  // namespace

// A local server shows its command joined back into shell words; any other server shows its URL.
std::string tool_server_runs_text(const ToolServer& server) {
    return server.local() ? join_shell_words(server.command) : server.url;
}

std::vector<TableColumn> tool_servers_columns() {
    return {
        {"On", "", 3, 3, 0, false, false, true},
        {"Name", "", 10, 24, 1, false, true, true},
        {"Runs", "", 14, 60, 3, false, false, true},
        {"State", "", 10, 40, 2, false, false, true},
    };
}

// Builds one row per stored tool server, keyed by its id, in stored order. When no run is found,
// nullptr is passed to the label and role helpers. A disabled server shows "disabled", dimmed,
// whatever its run phase. cell_styles is sized to the column count, and only the On and State
// cells get a style.
Table tool_servers_table(const App& app) {
    Table table;
    table.columns = tool_servers_columns();
    for (const ToolServer& server : app.stored.data.tool_servers) {
        const auto found = app.tools.runs.find(server.id);
        const ToolServerRun* run = found == app.tools.runs.end() ? nullptr : &found->second;
        TableRow row;
        row.key = server.id;
        row.cells = {server.enabled ? "on" : "off", server.name, tool_server_runs_text(server),
                     server.enabled ? tool_server_state_label(run) : "disabled"};
        row.cell_styles.resize(table.columns.size());
        row.cell_styles[kToolServersOnColumn] = app_style(app, server.enabled ? StyleRole::Good : StyleRole::Dim);
        row.cell_styles[kToolServersStateColumn] = app_style(app, server.enabled ? tool_state_role(run) : StyleRole::Dim);
        table.rows.push_back(std::move(row));
    }
    return table;
}

// Ready is counted over every entry of app.tools.runs, and rows is the total shown. For example, 2
// ready runs and 3 rows gives "2 of 3 tool servers ready", and 1 row gives the singular.
std::string tool_servers_line(const App& app, std::size_t rows) {
    std::size_t ready = 0;
    for (const auto& [id, run] : app.tools.runs) ready += run.phase == ToolServerPhase::Ready ? 1 : 0;
    return std::to_string(ready) + " of " + std::to_string(rows) + (rows == 1 ? " tool server" : " tool servers") +
           " ready  -  servers start when a chat first needs them";
}

}  // namespace kelvo
