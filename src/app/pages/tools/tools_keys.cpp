// The Tools page's keys: adding, editing, deleting, switching tool servers on and off, starting
// them again and reading what they wrote to their error output.
#include "app/forms/app_forms.h"
#include "app/page_keys.h"
#include "app/pages/deleting.h"
#include "app/pages/tables/table_page_keys.h"
#include "app/saving.h"
#include "app/tools/tool_servers.h"

namespace kelvo {
namespace {

using Row = const std::optional<std::string>&;

// Finds the highlighted row's server by id in the stored data, or returns null when there is no
// row or no server has that id. The pointer points into the stored vector, so it holds only while
// that vector is unchanged.
ToolServer* highlighted_tool_server(App& app, Row row) {
    if (!row) return nullptr;
    for (ToolServer& server : app.stored.data.tool_servers) {
        if (server.id == *row) return &server;
    }
    return nullptr;
}

// Enter and e both open the form for the highlighted server; with none highlighted nothing
// happens.
void edit_tool_server_key(App& app, const KeyEvent&, Row row) {
    if (const ToolServer* server = highlighted_tool_server(app, row)) open_tool_server_form(app, server);
}

void switch_tool_server(App& app, const KeyEvent&, Row row) {
    ToolServer* server = highlighted_tool_server(app, row);
    if (server == nullptr) return;
    server->enabled = !server->enabled;
    const std::string name = server->name;
    // Only switching off stops the server here; switching on saves the flag without starting
    // anything.
    if (!server->enabled) stop_tool_server(app, server->id);
    // The new flag is written to the data file straight away.
    save_data_file(app);
    set_status(app,
               server->enabled ? name + " is on: it starts when a chat first needs its tools."
                               : name + " is off: models no longer see its tools.",
               StatusKind::Notice);
}

void restart_tool_server_key(App& app, const KeyEvent&, Row row) {
    const ToolServer* server = highlighted_tool_server(app, row);
    if (server == nullptr) return;
    // A switched-off server is not restarted; the notice says how to switch it on.
    if (!server->enabled) {
        set_status(app, server->name + " is off; Space switches it on.", StatusKind::Notice);
        return;
    }
    restart_tool_server(app, *server);
    set_status(app, "Starting " + server->name + "…", StatusKind::Notice);
}

}  // namespace

const std::vector<TableKeyRow>& tools_page_keys() {
    using namespace bind;
    // Built once on the first call and returned by reference, so callers such as page_rows can
    // keep a pointer to it.
    static const std::vector<TableKeyRow> rows = {
        {{named(KeyKind::Enter), ch('e')}, edit_tool_server_key, "Enter  e",
         "Edit the tool server (name, command or address, environment, allowed tools).", {1, "Enter", "edit"}},
        {{ch('a')}, [](App& app, const KeyEvent&, Row) { open_tool_server_form(app, nullptr); }, "a",
         "Add a tool server.", {2, "a", "add"}},
        {{ch(' ')}, switch_tool_server, "Space", "Switch the tool server on or off.", {3, "Space", "on/off"}},
        {{ch('R')}, restart_tool_server_key, "R", "Start the tool server (again) and list its tools.",
         {4, "R", "start"}},
        {{ch('l')},
         [](App& app, const KeyEvent&, Row row) {
             if (const ToolServer* server = highlighted_tool_server(app, row)) {
                 // The error lines are asked for through the outbox rather than read here.
                 app.outbox.send(ToolServerErrorsRequest{server->id, server->name});
             }
         },
         "l", "What the server wrote to its error output (the last 200 lines).", {6, "l", "errors"}},
        {{ch('d'), named(KeyKind::Delete)},
         [](App& app, const KeyEvent&, Row row) {
             if (const ToolServer* server = highlighted_tool_server(app, row)) ask_delete_tool_server(app, *server);
         },
         "d  Delete", "Delete the tool server (asks first).", {5, "d", "del"}},
        {{}, nullptr, "", "", {7, "o", "sort", ch('o')}},
    };
    return rows;
}

}  // namespace kelvo
