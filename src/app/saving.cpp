#include "app/saving.h"

#include <algorithm>

namespace kelvo {

std::string save_failure_text(const SaveFailures& failures) {
    const std::optional<SaveFailures::Entry> first = failures.first();
    return first ? "NOT SAVED (" + first->kind + "): " + first->message : std::string();
}

void reload_chat_list(App& app) {
    ChatListing listing = app.stored.chats.list(now(app.run.clock));
    app.stored.chat_list = std::move(listing.chats);
    app.stored.unreadable_chats = std::move(listing.unreadable);
}

void update_chat_list(App& app, const Chat& chat) {
    std::erase_if(app.stored.chat_list, [&](const ChatSummary& row) { return row.id == chat.id; });
    app.stored.chat_list.push_back(summarize(chat));
    sort_chat_list(app.stored.chat_list);
}

void save_chat(App& app, std::size_t index) {
    if (index >= app.open.list.size()) return;
    OpenChat& open = app.open.list[index];
    if (!open.dirty) return;
    // A chat without messages is not worth a file; but one that has a file (it was cleared) is
    // written, or its old messages would come back at the next start.
    if (open.chat.messages.empty() && !app.stored.chats.has(open.chat.id)) {
        open.dirty = false;
        return;
    }
    // Runs that are not live keep the chat in memory, so the Sessions page still lists it.
    Status saved = app.stored.chats.save(open.chat);
    if (!saved) {
        app.stored.save_failures.record(save_kind_chat, saved.error());
        return;
    }
    open.dirty = false;
    app.stored.save_failures.clear(save_kind_chat);
    if (app.stored.data.last_session != open.chat.id) {
        app.stored.data.last_session = open.chat.id;
        save_data_file(app);
    }
    update_chat_list(app, open.chat);
}

void save_data_file(App& app) {
    if (!app.run.live) return;
    app.stored.data_saver.save(app.stored.data, app.stored.save_failures);
}

void save_screen_settings(App& app) {
    if (!app.run.live) return;
    write_screen_settings(app.run.paths.settings_file, app.stored.screen, app.stored.save_failures);
}

void retry_failed_saves(App& app) {
    const std::map<std::string, std::string> failed = app.stored.save_failures.all();
    if (failed.count(save_kind_chat) != 0) {
        for (std::size_t i = 0; i < app.open.list.size(); ++i) {
            // A chat whose save failed is still dirty; the others have nothing to write.
            save_chat(app, i);
        }
    }
    if (failed.count(save_kind_settings) != 0) save_data_file(app);
    if (failed.count(save_kind_screen_settings) != 0) save_screen_settings(app);
}

void save_everything(App& app) {
    if (!app.run.live) {
        set_status(app, "Nothing is saved in this mode (run without -D for your own chats).", StatusKind::Notice);
        return;
    }
    for (std::size_t i = 0; i < app.open.list.size(); ++i) save_chat(app, i);
    save_data_file(app);
    save_screen_settings(app);
    retry_failed_saves(app);
    if (app.stored.save_failures.empty()) {
        set_status(app, "Saved.", StatusKind::Done);
    } else {
        set_status(app, save_failure_text(app.stored.save_failures), StatusKind::Problem);
    }
}

}  // namespace kelvo
