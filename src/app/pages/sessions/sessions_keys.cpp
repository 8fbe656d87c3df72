// The Sessions page's keys: opening, reading, starting and deleting saved chats.
#include "app/find/chat_find.h"
#include "app/forms/app_forms.h"
#include "app/navigation.h"
#include "app/page_keys.h"
#include "app/pages/tables/table_page_shape.h"
#include "app/browser/browser_actions.h"
#include "app/pages/chat_choice.h"
#include "app/pages/deleting.h"
#include "app/pages/details.h"
#include "app/pages/tables/table_page_keys.h"

namespace kelvo {
namespace {

// Status-line notice for keys that had no chat to work on.
void notice(App& app, const char* text) { set_status(app, text, StatusKind::Notice); }

// Linear search of the saved-chat list by id; null when the id is not there.
const ChatSummary* saved_chat(const App& app, const std::string& id) {
    for (const ChatSummary& chat : app.stored.chat_list) {
        if (chat.id == id) return &chat;
    }
    return nullptr;
}

// Loads the whole chat from the store for Space and shows it read-only in the overlay; a failed
// load sets a Problem status with the error text and shows nothing.
void read_chat(App& app, const std::string& id) {
    Result<Chat> chat = app.stored.chats.load(id, now(app.run.clock));
    if (!chat) {
        set_status(app, "Could not read that chat: " + chat.error(), StatusKind::Problem);
        return;
    }
    // Stays empty when the chat has no server or when its server has since been deleted.
    std::optional<std::string> server_name;
    if (chat->server) {
        if (const Server* server = find_server(app.stored.data, *chat->server)) server_name = server->name;
    }
    app.overlay.layer = chat_reading_view(*chat, server_name);
}

// Looks the row up in the saved list so the confirmation can name the chat by its title; an id not
// in the list counts as nothing to delete.
void delete_key(App& app, const KeyEvent&, const std::optional<std::string>& row) {
    const ChatSummary* chat = row ? saved_chat(app, *row) : nullptr;
    if (chat) {
        ask_delete_chat(app, chat->id, chat->title);
    } else {
        notice(app, "Nothing to delete.");
    }
}

}  // namespace

// The table's own keys (/ f o and the rest) have the first turn; they are listed here for the
// hint row only.
const std::vector<TableKeyRow>& sessions_page_keys() {
    using namespace bind;
    using Row = const std::optional<std::string>&;
    // Rows with a null handler do nothing themselves: v V appears only in the help, and the /, f
    // and o rows carry only a short form naming one of the table's own keys.
    static const std::vector<TableKeyRow> rows = {
        {{named(KeyKind::Enter)},
         [](App& app, const KeyEvent&, Row row) {
             // Without a row the table is empty, so the notice points to a.
             if (row) {
                 open_saved_chat(app, *row);
             } else {
                 notice(app, "There are no saved chats yet. Press a to start one.");
             }
         },
         "Enter", "Open the chat in a tab (or switch to it).", {1, "Enter", "open"}},
        {{ch('a'), ch('n')}, [](App& app, const KeyEvent&, Row) { start_new_chat(app); }, "a  n", "Start a new chat.",
         {2, "a", "add"}},
        {{ch('e'), ch('t')},
         [](App& app, const KeyEvent&, Row row) {
             // Edit and export first open the chat in a tab and go on only if that opening
             // succeeded.
             if (!row) {
                 notice(app, "There is no chat to edit.");
             } else if (open_saved_chat(app, *row)) {
                 open_chat_details_form(app, "title");
             }
         },
         "e  t", "Edit the details of the chat: title, server, model and instructions.", {3, "e", "edit"}},
        {{ch('c')},
         [](App& app, const KeyEvent&, Row row) {
             // Cloning takes the id straight from the row without checking the saved list.
             if (row) {
                 open_clone_chat_form(app, *row);
             } else {
                 notice(app, "There is no chat to clone.");
             }
         },
         "c", "Clone the chat under a new title.", {4, "c", "clone"}},
        {{ch(' ')},
         [](App& app, const KeyEvent&, Row row) {
             if (row) {
                 read_chat(app, *row);
             } else {
                 notice(app, "There is no chat to view.");
             }
         },
         "Space", "Read the whole chat without opening it.", {6, "Space", "view"}},
        {{ch('d'), named(KeyKind::Delete)}, delete_key, "d  Delete", "Delete the chat for good (asks first).",
         {5, "d", "del"}},
        {{ch('x')},
         [](App& app, const KeyEvent&, Row row) {
             if (!row) {
                 notice(app, "Nothing to export.");
             } else if (open_saved_chat(app, *row)) {
                 open_export_form(app);
             }
         },
         "x", "Export the highlighted chat.", {7, "x", "export"}},
        {{ch('X')}, [](App& app, const KeyEvent&, Row) { open_export_all_form(app); }, "X",
         "Export every saved chat into a folder."},
        {{ch('i')}, [](App& app, const KeyEvent&, Row) { open_file_browser(app, BrowseMode::Import); }, "i",
         "Import a saved chat, or load any text or Markdown file into a new chat.", {8, "i", "import"}},
        {{ch('F')}, [](App& app, const KeyEvent&, Row) { open_find_form(app); }, "F",
         "Find a text in the messages of every chat (the / search looks only at this table).",
         {10, "F", "search chats"}},
        {{}, nullptr, "v V", "Show all chats, or only those of one server."},
        {{}, nullptr, "", "", {9, "/", "find", ch('/')}},
        {{}, nullptr, "", "", {11, "f", "filter", ch('f')}},
        {{}, nullptr, "", "", {12, "o", "sort", ch('o')}},
    };
    return rows;
}

// Built once on the first call from the key list, the help title and the introduction.
const PageShape& sessions_page() {
    static const PageShape shape = table_page_shape(
        key_list_of<sessions_page_keys>, "The Sessions page",
        "Every chat is saved as soon as it changes. The number on the left is the tab the chat is open in. The bar "
        "above the table names the view; the list starts with the newest chat.");
    return shape;
}

}  // namespace kelvo
