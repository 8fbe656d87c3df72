/*
 * Asks about and carries out the deletion of saved chats, servers and tool servers. Each ask_
 * function only puts a ConfirmOverlay into the overlay layer, holding a DeleteChat, DeleteServer
 * or DeleteToolServer action. The matching delete_ function runs on yes and updates the stored
 * data, the open tabs, the data file and the status line.
 */
#include "app/pages/deleting.h"

#include <algorithm>

#include "app/pages/checks/check_items.h"
#include "app/navigation.h"
#include "app/pages/tables/page_tables.h"
#include "app/pages/chat/replies.h"
#include "app/saving.h"
#include "app/tools/tool_servers.h"
#include "table/visible_order.h"

namespace kelvo {

void ask_delete_chat(App& app, const std::string& id, const std::string& title) {
    app.overlay.layer = ConfirmOverlay{"Delete chat", "Delete \"" + title + "\" permanently?", DeleteChat{id}};
}

// stop_reply is called before remove_open_chat, while index i still names that tab. The loop stops
// at the first tab with that id.
void delete_chat(App& app, const std::string& id) {
    for (std::size_t i = 0; i < app.open.list.size(); ++i) {
        if (app.open.list[i].chat.id != id) continue;
        stop_reply(app, i);
        remove_open_chat(app, i);
        break;
    }
    const Status removed = app.stored.chats.remove(id);
    // On success the recorded chat save failure is cleared. On failure the error is recorded
    // instead and the status line is not changed.
    if (removed) {
        app.stored.save_failures.clear(save_kind_chat);
        set_status(app, "Chat deleted.", StatusKind::Done);
        if (app.stored.data.last_session == id) {
            app.stored.data.last_session.reset();
            save_data_file(app);
        }
    } else {
        app.stored.save_failures.record(save_kind_chat, removed.error());
    }
    // Both run whether or not the removal worked, so the chat list and the Checks items are
    // rebuilt from the files as they now are.
    reload_chat_list(app);
    run_file_checks(app);
}

void ask_delete_server(App& app, const Server& server) {
    // delete_server checks the count again before it erases anything.
    if (app.stored.data.servers.size() < 2) {
        set_status(app, "This is the only server; add another before deleting it.", StatusKind::Problem);
        return;
    }
    app.overlay.layer = ConfirmOverlay{
        "Delete server",
        "Delete the server \"" + server.name +
            "\"? Chats that use it will use the active server until you choose another.",
        DeleteServer{server.id}};
}

void ask_delete_tool_server(App& app, const ToolServer& server) {
    app.overlay.layer = ConfirmOverlay{
        "Delete tool server",
        "Delete the tool server \"" + server.name + "\"? Chats keep the calls they made; models can no longer call its tools.",
        DeleteToolServer{server.id}};
}

void delete_tool_server(App& app, const std::string& id) {
    std::vector<ToolServer>& servers = app.stored.data.tool_servers;
    // An unknown id returns before anything is erased, stopped, saved or invalidated.
    if (std::none_of(servers.begin(), servers.end(), [&](const ToolServer& s) { return s.id == id; })) return;
    std::erase_if(servers, [&](const ToolServer& server) { return server.id == id; });
    stop_tool_server(app, id);
    save_data_file(app);
    for (OpenChat& open : app.open.list) open.view_cache.invalidate();
    set_status(app, "Tool server deleted.", StatusKind::Done);
}

void delete_server(App& app, const std::string& id) {
    std::vector<Server>& servers = app.stored.data.servers;
    // Leaves the last server and unknown ids alone, without a status message.
    if (servers.size() < 2 || find_server(app.stored.data, id) == nullptr) return;
    std::erase_if(servers, [&](const Server& server) { return server.id == id; });
    // The server's runtime state, which holds its model list, is dropped from app.servers by its
    // id.
    app.servers.erase(id);
    // The first remaining server becomes active when the deleted one was.
    repair_data_file(app.stored.data);
    save_data_file(app);
    // Replies name their server; the conversations are formatted again without it.
    for (OpenChat& open : app.open.list) open.view_cache.invalidate();
    // The table is rebuilt to learn how many rows are visible now, and the highlight is clamped to
    // that count so it cannot point past the last row.
    const Table table = servers_table(app);
    clamp_highlight(app.pages.servers.table, visible_order(table, app.pages.servers.table).size());
    set_status(app, "Server deleted.", StatusKind::Done);
}

}  // namespace kelvo
