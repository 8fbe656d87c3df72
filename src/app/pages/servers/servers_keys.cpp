// The Servers page's keys: details, deleting, using a server for the chat, new chats on it and
// asking it for its models.
#include "app/forms/app_forms.h"
#include "app/navigation.h"
#include "app/page_keys.h"
#include "app/pages/tables/table_page_shape.h"
#include "app/pages/chat_choice.h"
#include "app/pages/deleting.h"
#include "app/pages/details.h"
#include "app/pages/tables/table_page_keys.h"
#include "app/servers/server_checks.h"

namespace kelvo {

namespace {

using Row = const std::optional<std::string>&;

// Null when no row is highlighted (an empty table) or when the highlighted id no longer names a
// stored server; every handler below checks for this first.
const Server* highlighted_server(const App& app, Row row) { return row ? find_server(app.stored.data, *row) : nullptr; }

// Shared by Enter and e; does nothing when there is no server.
void edit_key(App& app, const KeyEvent&, Row row) {
    if (const Server* server = highlighted_server(app, row)) open_server_form(app, ServerFormMode::Edit, server);
}

}  // namespace

// Each row binds keys to a handler and gives the help's key text and its description, followed on
// most rows by a numbered short form such as {1, "Enter", "edit"}; the vector is built on the
// first call and kept after that.
const std::vector<TableKeyRow>& servers_page_keys() {
    using namespace bind;
    static const std::vector<TableKeyRow> rows = {
        {{named(KeyKind::Enter), ch('e')}, edit_key, "Enter  e", "Edit the server (address, type, key, default model).",
         {1, "Enter", "edit"}},
        {{ch('a')}, [](App& app, const KeyEvent&, Row) { open_server_form(app, ServerFormMode::Add, nullptr); }, "a",
         "Add a server.", {2, "a", "add"}},
        {{ch('c')},
         [](App& app, const KeyEvent&, Row row) {
             // Unlike most keys here, clone says why nothing happened when no server is
             // highlighted.
             if (const Server* server = highlighted_server(app, row)) {
                 open_server_form(app, ServerFormMode::Clone, server);
             } else {
                 set_status(app, "There is no server to clone.", StatusKind::Notice);
             }
         },
         "c", "Clone the server under a new name.", {3, "c", "clone"}},
        {{ch('u')},
         [](App& app, const KeyEvent&, Row row) {
             if (const Server* server = highlighted_server(app, row)) use_server_for_chat(app, *server);
         },
         "u", "Use this server for the current chat.", {5, "u", "use"}},
        {{ch('n')},
         [](App& app, const KeyEvent&, Row row) {
             if (const Server* server = highlighted_server(app, row)) new_chat_on_server(app, *server);
         },
         "n", "Start a new chat on this server.", {7, "n", "new chat"}},
        {{ch('t')},
         [](App& app, const KeyEvent&, Row row) {
             if (const Server* server = highlighted_server(app, row)) start_server_check(app, *server);
         },
         "t", "Test the connection and list its models.", {6, "t", "test"}},
        {{ch('R')},
         [](App& app, const KeyEvent&, Row row) {
             // R is capital because r already reverses the table's sort, as the help introduction
             // says.
             if (const Server* server = highlighted_server(app, row)) refresh_server_models(app, *server);
         },
         "R", "Ask the server for its models again.", {8, "R", "refresh"}},
        {{ch(' ')},
         [](App& app, const KeyEvent&, Row row) {
             // Space is the other key that reports an empty table instead of staying silent.
             const Server* server = highlighted_server(app, row);
             if (server == nullptr) {
                 set_status(app, "There is no server to view.", StatusKind::Notice);
                 return;
             }
             // A server's run-time state is kept apart from its stored settings and may be
             // missing, in which case the view gets a null state; the last argument tells whether
             // this is the active server, the one marked with *.
             const auto state = app.servers.find(server->id);
             app.overlay.layer = server_details_view(*server, state == app.servers.end() ? nullptr : &state->second,
                                                     server->id == app.stored.data.active_server);
         },
         "Space", "What is known about the server."},
        {{ch('d'), named(KeyKind::Delete)},
         [](App& app, const KeyEvent&, Row row) {
             // Only asks here; the deletion waits for the answer.
             if (const Server* server = highlighted_server(app, row)) ask_delete_server(app, *server);
         },
         "d  Delete", "Delete the server (asks first).", {4, "d", "del"}},
        {{}, nullptr, "", "", {9, "o", "sort", ch('o')}},
    };
    return rows;
}

const PageShape& servers_page() {
    // Static, so it is built once; table_page_shape builds the shape from this page's key list,
    // help title and help introduction.
    static const PageShape shape = table_page_shape(
        key_list_of<servers_page_keys>, "The Servers page",
        "A server is a program that runs a model: Ollama, llama.cpp, LM Studio, vLLM or anything that speaks the "
        "OpenAI chat API. Addresses starting with http:// are reached directly; https:// goes through the curl "
        "program. The * marks the server new chats start on. Capital R asks again because r reverses the sort.");
    return shape;
}

}  // namespace kelvo
