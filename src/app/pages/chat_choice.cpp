/*
 * Points chats at a server and model, and opens new chat tabs. A change of server or model saves
 * the chat at once; when the chat's server really changes and differs from the active one, that
 * server also becomes active and the data file is saved. Every such change ends by asking the
 * server for its model list. New tabs pass the open-tab limit first and then show on the Chat page
 * with the message box taking the keys.
 */
#include "app/pages/chat_choice.h"

#include "app/navigation.h"
#include "app/saving.h"
#include "text/utf8.h"

namespace kelvo {
namespace {

// True, with a Problem status, once the open list has reached kMaxOpenChats; callers then stop
// before adding a tab.
bool refuse_when_tabs_full(App& app) {
    if (app.open.list.size() < kMaxOpenChats) return false;
    set_status(app, std::to_string(kMaxOpenChats) + " chats are open; close one first (d).", StatusKind::Problem);
    return true;
}

void show_new_tab(App& app, Chat chat) {
    go_to_open_chat(app, add_open_chat(app, std::move(chat)));
    app.pages.chat.editing = true;
}

}  // namespace

void use_server_and_model(App& app, const Server& server, std::string_view model) {
    use_server_and_model_in(app, app.open.index, server, model);
}

void use_server_and_model_in(App& app, std::size_t index, const Server& server, std::string_view model) {
    // Only ids and names are copied, never the Server reference, before the saves that follow.
    const std::string server_id = server.id;  // the reference may not outlive a change of servers
    Chat& chat = app.open.list[index].chat;
    const bool server_changes = chat.server != server_id;
    chat.server = server_id;
    const std::string_view trimmed = trim_white_space(model);
    // A blank or all-space model leaves the chat with no model rather than an empty one; " llama "
    // is kept as "llama".
    chat.model = trimmed.empty() ? std::nullopt : std::optional<std::string>(trimmed);
    app.open.list[index].dirty = true;
    save_chat(app, index);
    // Choosing the chat's current server again leaves the active server and the data file
    // untouched.
    if (server_changes && app.stored.data.active_server != server_id) {
        app.stored.data.active_server = server_id;
        save_data_file(app);
    }
    ask_for_model_list(app, server_id);
}

void use_server_for_chat(App& app, const Server& server) {
    const std::string name = server.name;
    const std::string_view model = trim_white_space(server.model);
    // For name "Local" and model " llama " the status reads "This chat now uses Local (llama).";
    // with a blank model it ends at the name.
    const std::string shown = model.empty() ? std::string() : " (" + std::string(model) + ")";
    use_server_and_model(app, server, model);
    set_status(app, "This chat now uses " + name + shown + ".", StatusKind::Notice);
}

bool open_new_chat_with(App& app, const Server& server, std::string_view model) {
    if (refuse_when_tabs_full(app)) return false;
    Chat chat = new_chat(now(app.run.clock));
    chat.server = server.id;
    const std::string_view trimmed = trim_white_space(model);
    if (!trimmed.empty()) chat.model = std::string(trimmed);
    show_new_tab(app, std::move(chat));
    return true;
}

void new_chat_on_server(App& app, const Server& server) {
    const std::string name = server.name;
    if (open_new_chat_with(app, server, server.model)) set_status(app, "New chat on " + name + ".", StatusKind::Notice);
}

void start_new_chat(App& app) {
    // A still empty chat is reused instead of opening a tab, so repeated presses never pile up
    // empty tabs.
    if (app.current().still_empty()) {
        go_to_open_chat(app, app.open.index);
        app.pages.chat.editing = true;
        set_status(app, "This chat is still empty; use it.", StatusKind::Notice);
        return;
    }
    if (refuse_when_tabs_full(app)) return;
    show_new_tab(app, new_chat(now(app.run.clock)));
    set_status(app, "New chat. It uses the active server; press m to choose another server or model.",
               StatusKind::Notice);
}

}  // namespace kelvo
