/*
 * Turns export requests into files and status lines. export_chat finds the open chat by tab id,
 * renders it with export_text and hands the text to write_export. write_export calls
 * write_export_file, then either opens a Replace file confirmation that carries the path and the
 * text, or shows the outcome as a status. A yes to that confirmation comes back through
 * write_confirmed_export with confirmed set. A file that was written and has a known folder sets
 * app.last_folder, which default_export_folder offers next.
 */
#include "app/exchange/export_actions.h"

#include "exchange/export_file.h"
#include "exchange/export_text.h"
#include "exchange/user_paths.h"
#include "store/environment.h"

namespace kelvo {
namespace {

// Written maps to Done and NotLive to Notice; every other outcome is a Problem, AskToReplace
// included, though write_export handles that outcome before it gets here.
StatusKind kind_of(ExportWrite::Outcome outcome) {
    switch (outcome) {
        case ExportWrite::Outcome::Written: return StatusKind::Done;
        case ExportWrite::Outcome::NotLive: return StatusKind::Notice;
        default: return StatusKind::Problem;
    }
}

// Searches the open chats in order; the pointer it returns points into app.open.list and holds
// only while that list is unchanged.
const OpenChat* open_chat_with_tab(const App& app, std::uint64_t tab_id) {
    for (const OpenChat& open : app.open.list) {
        if (open.tab_id == tab_id) return &open;
    }
    return nullptr;
}

}  // namespace

std::string default_export_folder(const App& app) {
    return default_folder(app.last_folder, Environment::process().non_empty("HOME"));
}

std::string typed_export_path(std::string_view text) {
    return typed_path(text, Environment::process().non_empty("HOME"));
}

void write_export(App& app, const std::string& path, const std::string& content, bool confirmed) {
    ExportWrite write = write_export_file(app.run.paths, app.run.live, path, content, confirmed);
    if (write.outcome == ExportWrite::Outcome::AskToReplace) {
        // The overlay keeps both the path and the rendered text, so a yes can repeat the write
        // without rendering the export again.
        app.overlay.layer = ConfirmOverlay{kReplaceFileTitle, std::move(write.message), ReplaceFile{path, content}};
        return;
    }
    // A refusal or a failure leaves last_folder as it was.
    if (write.outcome == ExportWrite::Outcome::Written && !write.folder.empty()) app.last_folder = write.folder;
    set_status(app, std::move(write.message), kind_of(write.outcome));
}

void write_confirmed_export(App& app, const std::string& path, const std::string& content) {
    write_export(app, path, content, true);
}

PictureLoader chat_pictures(const App& app, const std::string& chat_id) {
    // The store is captured by reference and the chat id by value, so the loader must not outlive
    // app.
    return [&store = app.stored.chats, chat_id](const Picture& picture) { return store.picture_bytes(chat_id, picture); };
}

void export_chat(App& app, std::uint64_t tab_id, ExportFormat format, const std::optional<std::string>& path) {
    const OpenChat* open = open_chat_with_tab(app, tab_id);
    if (open == nullptr) {
        set_status(app, "That chat is no longer open.", StatusKind::Problem);
        return;
    }
    // An empty chat writes no file and leaves last_folder unchanged.
    if (open->chat.messages.empty()) {
        set_status(app, "Nothing to export yet.", StatusKind::Notice);
        return;
    }
    // An explicit path is used as given; without one, the title's default name goes in the default
    // folder.
    const std::string target = single_export_path(path, default_export_folder(app), open->chat.title, format);
    write_export(app, target,
                 export_text(open->chat, format, now(app.run.clock), app.stored.data.tool_servers,
                             chat_pictures(app, open->chat.id)),
                 false);
}

}  // namespace kelvo
