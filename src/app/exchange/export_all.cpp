// Exporting every saved chat into one folder: each chat is loaded from its file and written under
// its title and the start of its id, so two chats with one title never share a file.
#include <string>
#include <vector>

#include "app/exchange/export_actions.h"
#include "app/saving.h"
#include "exchange/export_file.h"
#include "exchange/export_text.h"
#include "exchange/own_files.h"
#include "exchange/user_paths.h"
#include "store/path_parts.h"
#include "store/safe_write.h"

namespace kelvo {
namespace {

std::string file_name_for(const Chat& chat, ExportFormat format) {
    return title_file_stem(chat.title) + "-" + chat.id.substr(0, 6) + "." + export_format_extension(format);
}

// Open chats may hold messages their files do not have yet.
void save_open_chats_and_list_again(App& app) {
    for (std::size_t i = 0; i < app.open.list.size(); ++i) save_chat(app, i);
    reload_chat_list(app);
}

}  // namespace

void export_all_chats(App& app, std::string_view folder_text, ExportFormat format) {
    const std::string folder = typed_export_path(folder_text);
    const std::string shown = shown_path(folder);
    if (!app.run.live) {
        set_status(app, kNotLiveWriteText, StatusKind::Notice);
        return;
    }
    if (lies_within(resolved_path(app.run.paths.sessions_folder), resolved_path(folder))) {
        set_status(app, "That folder is where Kelvo keeps your chats; export into another one. (" + shown + ")",
                   StatusKind::Problem);
        return;
    }
    save_open_chats_and_list_again(app);
    if (app.stored.chat_list.empty() && app.stored.unreadable_chats.empty()) {
        set_status(app, "There are no saved chats to export.", StatusKind::Notice);
        return;
    }
    if (const Status made = make_private_folders(folder); !made) {
        set_status(app, "Could not make the folder " + shown + ": " + file_error_text(made.error()) + ".",
                   StatusKind::Problem);
        return;
    }

    const std::string time = now(app.run.clock);
    std::size_t written = 0;
    std::vector<std::string> failures;
    for (const ChatSummary& row : app.stored.chat_list) {
        Result<Chat> chat = app.stored.chats.load(row.id, time);
        if (!chat) {
            failures.push_back(row.id + ": " + chat.error());
            continue;
        }
        const std::string path = join_path(folder, file_name_for(*chat, format));
        // The names made here never clash with the program's files, but a link planted under one could lead there.
        if (own_file(app.run.paths, path)) {
            failures.push_back(shown_path(path) + ": it leads to one of Kelvo's own files");
            continue;
        }
        const std::string text = export_text(*chat, format, time, app.stored.data.tool_servers, chat_pictures(app, chat->id));
        if (const Status put = put_export_file(path, text); !put) {
            failures.push_back(shown_path(path) + ": " + put.error());
            continue;
        }
        ++written;
    }
    // A file the list could not read is a chat that failed to load.
    for (const UnreadableChat& unreadable : app.stored.unreadable_chats) {
        std::string id = unreadable.file_name;
        if (id.ends_with(".json")) id.resize(id.size() - 5);
        failures.push_back(id + ": " + unreadable.reason);
    }

    app.last_folder = folder.starts_with('/') ? folder : resolved_path(folder);
    const std::string done = "Exported " + std::to_string(written) + " chats to " + shown;
    if (failures.empty()) {
        set_status(app, done + ".", StatusKind::Done);
    } else {
        set_status(app, done + "; " + std::to_string(failures.size()) + " failed (" + failures.front() + ").",
                   StatusKind::Problem);
    }
}

}  // namespace kelvo
