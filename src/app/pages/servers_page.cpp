// The Servers page's keys: details, deleting, using a server for the chat, new chats on it and
// asking it for its models.
#include "app/forms/app_forms.h"
#include "app/navigation.h"
#include "app/pages/chat_choice.h"
#include "app/pages/deleting.h"
#include "app/pages/details.h"
#include "app/pages/table_page_keys.h"
#include "app/server_checks.h"

namespace kelvo {

// Handles the Servers page's keys for the highlighted row id: Enter edits, Delete and d ask to
// delete, and the other keys are characters. Keys that need a server do nothing without one, apart
// from Space and c, which say so in the status line.
void servers_page_key(App& app, const KeyEvent& key, const std::optional<std::string>& row) {
    const Server* server = row ? find_server(app, *row) : nullptr;
    if (key.kind == KeyKind::Enter) {
        if (server) open_server_form(app, ServerFormMode::Edit, server);
        return;
    }
    const bool delete_key = key.kind == KeyKind::Delete || (key.kind == KeyKind::Char && key.ch == U'd');
    if (delete_key) {
        if (server) ask_delete_server(app, *server);
        return;
    }
    // Any other named key is ignored, as is any character not listed below.
    if (key.kind != KeyKind::Char) return;
    switch (key.ch) {
        case U' ':
            if (server) {
                const auto state = app.servers.find(server->id);
                // A missing run-time state becomes a null pointer; the last argument says whether
                // this is the active server.
                app.overlay.layer = server_details_view(*server, state == app.servers.end() ? nullptr : &state->second,
                                                        server->id == app.data.active_server);
            } else {
                set_status(app, "There is no server to view.", StatusKind::Notice);
            }
            return;
        case U'e':
            if (server) open_server_form(app, ServerFormMode::Edit, server);
            return;
        // Adding needs no highlighted server.
        case U'a': open_server_form(app, ServerFormMode::Add, nullptr); return;
        case U'c':
            if (server) {
                open_server_form(app, ServerFormMode::Clone, server);
            } else {
                set_status(app, "There is no server to clone.", StatusKind::Notice);
            }
            return;
        case U't':
            if (server) start_server_check(app, *server);
            return;
        case U'u':
            if (server) use_server_for_chat(app, *server);
            return;
        case U'n':
            if (server) new_chat_on_server(app, *server);
            return;
        // Capital R refreshes the model list; lower-case r is not handled here.
        case U'R':
            if (server) refresh_server_models(app, *server);
            return;
        default: return;
    }
}

}  // namespace kelvo
