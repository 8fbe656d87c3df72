/*
 * Small operations on the App state: building it, setting the status line, working out the look in
 * force, and adding or removing chat tabs while keeping the current index valid.
 */
#include "app/app.h"

#include <algorithm>

#include "ui/look_choice.h"

namespace kelvo {

// The body runs after the member initializers, so store_paths is still whole when stored gets it
// and is moved into run.paths only afterwards.
App::App(StorePaths store_paths, ChatStore chat_store) : stored(store_paths, std::move(chat_store)) {
    run.paths = std::move(store_paths);
}

void set_status(App& app, std::string text, StatusKind kind) { app.status = StatusMessage{std::move(text), kind}; }

int effective_look(const App& app) {
    return effective_look(LookChoice{app.stored.screen.look, app.looks.run, app.looks.preview, app.run.caps.no_colour});
}

std::size_t add_open_chat(App& app, Chat chat) {
    OpenChat open;
    open.chat = std::move(chat);
    // The counter only grows, so a closed tab's id is never handed out again.
    open.tab_id = app.open.next_tab_id++;
    app.open.list.push_back(std::move(open));
    return app.open.list.size() - 1;
}

void remove_open_chat(App& app, std::size_t index) {
    OpenChats& open = app.open;
    if (index >= open.list.size()) return;
    open.list.erase(open.list.begin() + static_cast<std::ptrdiff_t>(index));
    // Removing the only tab adds a fresh chat, so the min below never sees size 0.
    if (open.list.empty()) add_open_chat(app, new_chat(now(app.run.clock)));
    // With tabs A B C and index 2, removing A gives index 1, still C; removing C itself gives
    // min(2, 1) = 1.
    if (index < open.index) --open.index;
    open.index = std::min(open.index, open.list.size() - 1);
}

std::size_t replies_arriving(const OpenChats& open) {
    return static_cast<std::size_t>(
        std::count_if(open.list.begin(), open.list.end(), [](const OpenChat& chat) { return chat.replying(); }));
}

}  // namespace kelvo
