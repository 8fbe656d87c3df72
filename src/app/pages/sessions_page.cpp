// The Sessions page's keys: opening, reading, starting and deleting saved chats.
#include "app/find/chat_find.h"
#include "app/forms/app_forms.h"
#include "app/navigation.h"
#include "app/browser/browser_actions.h"
#include "app/pages/chat_choice.h"
#include "app/pages/deleting.h"
#include "app/pages/details.h"
#include "app/pages/table_page_keys.h"

namespace kelvo {
namespace {

void notice(App& app, const char* text) { set_status(app, text, StatusKind::Notice); }

const ChatSummary* saved_chat(const App& app, const std::string& id) {
    for (const ChatSummary& chat : app.chat_list) {
        if (chat.id == id) return &chat;
    }
    return nullptr;
}

// Loads the chat for Space and shows it read-only; a failed load puts the error in a Problem
// status.
void read_chat(App& app, const std::string& id) {
    Result<Chat> chat = app.chats.load(id, now(app.clock));
    if (!chat) {
        set_status(app, "Could not read that chat: " + chat.error(), StatusKind::Problem);
        return;
    }
    std::optional<std::string> server_name;
    if (chat->server) {
        if (const Server* server = find_server(app, *chat->server)) server_name = server->name;
    }
    app.overlay.layer = chat_reading_view(*chat, server_name);
}

}  // namespace

// Handles the Sessions page's keys for the highlighted chat id: Enter opens the chat, Delete asks
// to delete it, other named keys are ignored and characters go through the switch.
void sessions_page_key(App& app, const KeyEvent& key, const std::optional<std::string>& row) {
    if (key.kind == KeyKind::Enter) {
        if (row) {
            open_saved_chat(app, *row);
        } else {
            notice(app, "There are no saved chats yet. Press a to start one.");
        }
        return;
    }
    // The summary is looked up to give the confirmation the chat's title; an id missing from the
    // saved list is treated as nothing to delete.
    if (key.kind == KeyKind::Delete) {
        const ChatSummary* chat = row ? saved_chat(app, *row) : nullptr;
        if (chat) {
            ask_delete_chat(app, chat->id, chat->title);
        } else {
            notice(app, "Nothing to delete.");
        }
        return;
    }
    if (key.kind != KeyKind::Char) return;
    switch (key.ch) {
        case U' ':
            if (row) {
                read_chat(app, *row);
            } else {
                notice(app, "There is no chat to view.");
            }
            return;
        // a and n both start a new chat; no highlighted row is needed.
        case U'a':
        case U'n': start_new_chat(app); return;
        case U'c':
            if (row) {
                open_clone_chat_form(app, *row);
            } else {
                notice(app, "There is no chat to clone.");
            }
            return;
        // e and t open the chat in a tab first, and open the details form only if that succeeded.
        case U'e':
        case U't':
            if (!row) {
                notice(app, "There is no chat to edit.");
            } else if (open_saved_chat(app, *row)) {
                open_chat_details_form(app, "title");
            }
            return;
        // d re-enters with a made-up Delete key, so both keys share the one delete path above.
        case U'd': sessions_page_key(app, KeyEvent::named(KeyKind::Delete), row); return;
        // Like edit, export needs the chat opened first.
        case U'x':
            if (!row) {
                notice(app, "Nothing to export.");
            } else if (open_saved_chat(app, *row)) {
                open_export_form(app);
            }
            return;
        case U'X': open_export_all_form(app); return;
        case U'i': open_file_browser(app, BrowseMode::Import); return;
        case U'F': open_find_form(app); return;
        // Unlisted characters, such as r or /, are ignored here.
        default: return;
    }
}

}  // namespace kelvo
