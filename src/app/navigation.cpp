#include "app/navigation.h"

#include "app/saving.h"

namespace kelvo {
namespace {

void clear_unread_of_current(App& app) {
    if (app.focused && app.page == Page::Chat) app.current().unread = false;
}

}  // namespace

bool wants_model_list(const App& app, const std::string& server_id) {
    const auto found = app.servers.find(server_id);
    return found == app.servers.end() || (!found->second.has_models() && !found->second.busy);
}

const Server* chat_server(const App& app, const Chat& chat) {
    const auto by_id = [&](const std::string& id) -> const Server* {
        for (const Server& server : app.data.servers) {
            if (server.id == id) return &server;
        }
        return nullptr;
    };
    if (chat.server) {
        if (const Server* own = by_id(*chat.server)) return own;
    }
    if (const Server* active = by_id(app.data.active_server)) return active;
    return app.data.servers.empty() ? nullptr : &app.data.servers.front();
}

void go_to_page(App& app, Page page) {
    if (app.page == page) return;
    app.page = page;
    app.summary_scroll = 0;
    app.editing = false;
    if (page == Page::Chat) clear_unread_of_current(app);
}

void step_page(App& app, int delta) {
    const int next = (static_cast<int>(app.page) + delta + kPageCount) % kPageCount;
    go_to_page(app, static_cast<Page>(next));
}

void go_to_open_chat(App& app, std::size_t index) {
    if (index >= app.open_chats.size()) return;
    app.current_chat = index;
    app.page = Page::Chat;
    app.summary_scroll = 0;
    clear_unread_of_current(app);
}

std::vector<std::string> page_views(const App& app, Page page) {
    std::vector<std::string> views;
    if (page == Page::Sessions) views.push_back("");
    if (page == Page::Sessions || page == Page::Models) {
        for (const Server& server : app.data.servers) views.push_back(server.id);
    }
    return views;
}

void step_view(App& app, int delta) {
    if (app.page == Page::Chat) {
        const std::size_t count = app.open_chats.size();
        if (count <= 1) {
            set_status(app, "Only one chat is open (n starts another).", StatusKind::Notice);
            return;
        }
        const int chats = static_cast<int>(count);
        go_to_open_chat(app, static_cast<std::size_t>((static_cast<int>(app.current_chat) + delta % chats + chats) % chats));
        return;
    }
    const std::vector<std::string> views = page_views(app, app.page);
    if (views.size() <= 1) {
        set_status(app, "This page has only one view.", StatusKind::Notice);
        return;
    }
    std::string& current = app.page == Page::Sessions ? app.sessions_view : app.models_view;
    std::size_t position = 0;
    for (std::size_t i = 0; i < views.size(); ++i) {
        if (views[i] == current) position = i;
    }
    const int count = static_cast<int>(views.size());
    current = views[static_cast<std::size_t>((static_cast<int>(position) + delta % count + count) % count)];
}

void open_saved_chat(App& app, const std::string& id) {
    for (std::size_t i = 0; i < app.open_chats.size(); ++i) {
        if (app.open_chats[i].chat.id == id) {
            go_to_open_chat(app, i);
            return;
        }
    }
    if (app.open_chats.size() >= kMaxOpenChats) {
        set_status(app, std::to_string(kMaxOpenChats) + " chats are open; close one first (d on the Chat page).",
                   StatusKind::Problem);
        return;
    }
    Result<Chat> chat = app.chats.load(id, now(app.clock));
    if (!chat) {
        set_status(app, "Could not open that chat: " + chat.error(), StatusKind::Problem);
        return;
    }
    go_to_open_chat(app, add_open_chat(app, std::move(chat.value())));
    app.data.last_session = id;
    save_data_file(app);
}

}  // namespace kelvo
