/*
 * Moves between pages, page views and open chats, opens saved chats, and decides when to fetch a
 * server's model list. go_to_page resets per-page scrolling and editing, then starts each page's
 * work: file checks, the model list or the summary count. Every model-list fetch goes through
 * ask_for_model_list and then start_model_list_job. The second step marks the server busy and
 * stamps a fresh job number on it, which the job side compares when the list comes back.
 */
#include "app/navigation.h"

#include "app/pages/checks/check_items.h"
#include "app/pages/summary/summary_count.h"
#include "app/saving.h"
#include "text/utf8.h"

namespace kelvo {
namespace {

void clear_unread_of_current(App& app) {
    // Unread is cleared only while the terminal has focus and the Chat page is shown, so a chat
    // that updates in an unfocused window stays unread.
    if (app.loop.focused && app.pages.shown == Page::Chat) app.current().unread = false;
}

void ask_for_models_view(App& app) {
    if (const Server* server = models_view_server(app)) ask_for_model_list(app, server->id);
}

}  // namespace


bool wants_model_list(const App& app, const std::string& server_id) {
    const auto found = app.servers.find(server_id);
    // A server with no state entry has never been asked, so the answer is true. A server that
    // failed (NotReachable) or is being fetched is not asked again here.
    return found == app.servers.end() || (found->second.health == ServerHealth::NotChecked && !found->second.busy);
}

void ask_for_model_list(App& app, const std::string& server_id, bool force) {
    if (force || wants_model_list(app, server_id)) start_model_list_job(app, server_id);
}

void start_model_list_job(App& app, const std::string& server_id) {
    // The check comes before the operator[] below, so an unknown id never gets a state entry.
    if (find_server(app.stored.data, server_id) == nullptr) return;
    ServerState& state = app.servers[server_id];
    state.health = ServerHealth::Checking;
    state.busy = true;
    // The fresh number replaces any earlier one, so a list still on its way for an older request
    // is ignored when it arrives.
    state.job_number = app.outbox.take_job_number();
    app.outbox.send(ModelListRequest{server_id, state.job_number});
}



std::string sessions_view_key(const App& app) {
    // A stored view whose server was deleted falls back to "" (All).
    return find_server(app.stored.data, app.pages.sessions.view) ? app.pages.sessions.view : std::string();
}

const Server* models_view_server(const App& app) {
    if (const Server* stored = find_server(app.stored.data, app.pages.models.view)) return stored;
    return chat_server(app.stored.data, app.current().chat);
}

void go_to_page(App& app, Page page) {
    // Going to the page already shown returns early, so its scroll is kept and its work is not
    // started again.
    if (app.pages.shown == page) return;
    app.pages.shown = page;
    app.pages.summary.scroll = 0;
    app.pages.checks.offset = 0;
    app.pages.chat.editing = false;
    if (page == Page::Chat) clear_unread_of_current(app);
    if (page == Page::Checks) run_file_checks(app);
    if (page == Page::Models) ask_for_models_view(app);
    if (page == Page::Summary) ask_for_summary_count(app);
}

void step_page(App& app, int delta) {
    // Adding kPageCount keeps the sum positive before the remainder, so a step of -1 from the
    // first page lands on the last.
    const int next = (static_cast<int>(app.pages.shown) + delta + kPageCount) % kPageCount;
    go_to_page(app, static_cast<Page>(next));
}

void go_to_open_chat(App& app, std::size_t index) {
    if (index >= app.open.list.size()) return;
    app.open.index = index;
    // The page is set directly instead of through go_to_page, so the other pages' resets and work
    // do not run. Only this chat's model list is asked for.
    app.pages.shown = Page::Chat;
    app.pages.summary.scroll = 0;
    clear_unread_of_current(app);
    if (const Server* server = chat_server(app.stored.data, app.current().chat)) ask_for_model_list(app, server->id);
}

std::vector<std::string> page_views(const App& app, Page page) {
    std::vector<std::string> views;
    // The Sessions page lists "" (All) first, ahead of the per-server views.
    if (page == Page::Sessions) views.push_back("");
    if (page == Page::Sessions || page == Page::Models) {
        for (const Server& server : app.stored.data.servers) views.push_back(server.id);
    }
    return views;
}

void set_page_view(App& app, Page page, const std::string& view) {
    if (page == Page::Sessions) {
        app.pages.sessions.view = view;
    } else if (page == Page::Models) {
        app.pages.models.view = view;
        // Switching the Models view asks for that server's list when it is wanted.
        ask_for_models_view(app);
    }
}

void step_view(App& app, int delta) {
    if (app.pages.shown == Page::Chat) {
        const std::size_t count = app.open.list.size();
        if (count <= 1) {
            set_status(app, "Only one chat is open (n starts another).", StatusKind::Notice);
            return;
        }
        const int chats = static_cast<int>(count);
        go_to_open_chat(app,
                        static_cast<std::size_t>((static_cast<int>(app.open.index) + delta % chats + chats) % chats));
        return;
    }
    const std::vector<std::string> views = page_views(app, app.pages.shown);
    if (views.size() <= 1) {
        set_status(app, "This page has only one view.", StatusKind::Notice);
        return;
    }
    std::string current;
    if (app.pages.shown == Page::Sessions) {
        current = sessions_view_key(app);
    } else if (const Server* server = models_view_server(app)) {
        current = server->id;
    }
    // When the current view is not in the list, for example with no servers on the Models page,
    // stepping starts from position 0.
    std::size_t position = 0;
    for (std::size_t i = 0; i < views.size(); ++i) {
        if (views[i] == current) position = i;
    }
    const int count = static_cast<int>(views.size());
    set_page_view(app, app.pages.shown,
                  views[static_cast<std::size_t>((static_cast<int>(position) + delta % count + count) % count)]);
}

bool open_saved_chat(App& app, const std::string& id) {
    for (std::size_t i = 0; i < app.open.list.size(); ++i) {
        if (app.open.list[i].chat.id == id) {
            go_to_open_chat(app, i);
            return true;
        }
    }
    // The limit applies only to opening a new tab; a chat already open was handled by the loop
    // above.
    if (app.open.list.size() >= kMaxOpenChats) {
        set_status(app, std::to_string(kMaxOpenChats) + " chats are open; close one first (d on the Chat page).",
                   StatusKind::Problem);
        return false;
    }
    // The chat is loaded with the current clock time.
    Result<Chat> chat = app.stored.chats.load(id, now(app.run.clock));
    if (!chat) {
        set_status(app, "Could not open that chat: " + chat.error(), StatusKind::Problem);
        return false;
    }
    go_to_open_chat(app, add_open_chat(app, std::move(chat.value())));
    // The chat is remembered as the last session and saved only after it opened successfully.
    app.stored.data.last_session = id;
    save_data_file(app);
    return true;
}

}  // namespace kelvo
