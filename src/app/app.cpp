#include "app/app.h"

#include <algorithm>

#include "ui/look_choice.h"

namespace kelvo {

App::App(StorePaths store_paths, ChatStore chat_store)
    : paths(std::move(store_paths)), data_saver(paths.data_file), chats(std::move(chat_store)) {}

void set_status(App& app, std::string text, StatusKind kind) { app.status = StatusMessage{std::move(text), kind}; }

int effective_look(const App& app) {
    return effective_look(LookChoice{app.screen.look, app.run_look, app.preview_look, app.caps.no_colour});
}

std::size_t add_open_chat(App& app, Chat chat) {
    OpenChat open;
    open.chat = std::move(chat);
    open.tab_id = app.next_tab_id++;
    app.open_chats.push_back(std::move(open));
    return app.open_chats.size() - 1;
}

void remove_open_chat(App& app, std::size_t index) {
    if (index >= app.open_chats.size()) return;
    app.open_chats.erase(app.open_chats.begin() + static_cast<std::ptrdiff_t>(index));
    if (app.open_chats.empty()) add_open_chat(app, new_chat(now(app.clock)));
    if (index < app.current_chat) --app.current_chat;
    app.current_chat = std::min(app.current_chat, app.open_chats.size() - 1);
}

std::size_t replies_arriving(const App& app) {
    std::size_t count = 0;
    for (const OpenChat& open : app.open_chats) {
        if (open.replying()) ++count;
    }
    return count;
}

}  // namespace kelvo
