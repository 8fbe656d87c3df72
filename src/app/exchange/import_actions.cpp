/*
 * Brings a file in either as a saved chat or through a load menu. import_file reads the file with
 * a larger size limit when its name ends in .json. A text that read_chat accepts goes straight to
 * finish_import, together with the picture bytes embedded in the file; any other text opens the
 * load menu. The menu keeps only the path, so choose_load_entry reads the file again and sends it
 * on to be attached, to start a new chat, or to be continued as an export, which also ends in
 * finish_import.
 */
#include "app/exchange/import_actions.h"

#include <algorithm>
#include <map>

#include "app/browser/attach_files.h"
#include "app/overlays/menus.h"
#include "app/navigation.h"
#include "app/pages/tables/page_tables.h"
#include "app/saving.h"
#include "exchange/export_readers.h"
#include "exchange/exported_pictures.h"
#include "exchange/imported_chat.h"
#include "exchange/text_file.h"
#include "store/chat_file.h"
#include "store/path_parts.h"
#include "table/visible_order.h"
#include "text/ascii.h"
#include "text/digit_groups.h"
#include "text/utf8.h"

namespace kelvo {
namespace {

// A chat title longer than this many characters is cut in the attach entry's description and gets
// an ellipsis.
constexpr std::size_t kMenuTitleLength = 40;

// The load menu's entries, in the order shown.
enum LoadEntry { kAttach = 0, kNewChat = 1, kContinue = 2 };

void problem(App& app, std::string text) { set_status(app, std::move(text), StatusKind::Problem); }

// The dot must come after the first character, so a name such as ".json" has no extension; the
// case is ignored, so "CHAT.JSON" counts.
bool has_json_extension(const std::string& path) {
    const std::string name = file_name_of(path);
    const std::size_t dot = name.rfind('.');
    return dot != std::string::npos && dot > 0 && equals_ignoring_ascii_case(name.substr(dot + 1), "json");
}

// Leading white space is skipped, so a file whose text starts with "{" is tried as a chat even
// without a .json name.
bool starts_like_json(std::string_view text) { return trim_white_space(text).starts_with('{'); }

std::string shortened_title(const std::string& title) {
    const std::string_view cut = first_characters(title, kMenuTitleLength);
    // When first_characters kept the whole title, the sizes match and the title is shown as it is;
    // a 45-character title shows its first 40 characters followed by "…".
    return cut.size() == title.size() ? title : std::string(cut) + "…";
}

void open_load_menu(App& app, const std::string& path, const TextFile& file) {
    MenuOverlay menu;
    menu.title = "Load " + file.name;
    menu.entries.push_back({"Attach to this chat", "The text goes with your next message in \"" +
                                                       shortened_title(app.current().chat.title) + "\""});
    menu.entries.push_back({"Start a new chat with it", "A new chat whose first message is the file"});
    // The export is read here only to decide whether the third entry is offered and to count its
    // messages; when the entry is offered, the highlight starts on it.
    if (std::optional<ImportedExport> saved = read_export(file.text)) {
        menu.entries.push_back(
            {"Continue it as a conversation", std::to_string(saved->messages.size()) + " messages saved by Kelvo"});
        menu.highlight = kContinue;
    }
    // Only the path goes with the menu.
    menu.action = FileMenu{path};
    open_menu(app, std::move(menu));
}

// `carried` holds the pictures the file brought, by their SHA-256; they are kept beside the new
// chat before it is saved. Pictures the file did not bring are listed as missing.
void finish_import(App& app, Chat chat, const std::map<std::string, std::string>& carried = {}) {
    const std::size_t messages = conversation_length(chat);
    // A chat whose conversation_length is zero is neither saved nor opened.
    if (messages == 0) {
        problem(app, "That file has no messages in it.");
        return;
    }
    for (const Message& message : chat.messages) {
        for (const Picture& picture : message.pictures) {
            const auto found = carried.find(picture.sha256);
            // A picture without carried bytes is skipped here and is not kept.
            if (found == carried.end()) continue;
            // If one picture cannot be kept, the import stops before the chat is saved; pictures
            // kept before it are not removed here.
            if (Status kept = app.stored.chats.keep_picture(chat.id, picture, found->second); !kept) {
                problem(app, "Could not keep the pictures of the imported chat: " + kept.error() + ".");
                return;
            }
        }
    }
    if (Status saved = app.stored.chats.save(chat); !saved) {
        problem(app, "Could not save the imported chat: " + saved.error() + ".");
        return;
    }
    // The list is reloaded so that the new chat appears on it.
    reload_chat_list(app);
    const std::string imported = "Imported \"" + chat.title + "\" (" + std::to_string(messages) + " messages)";
    // With room for another tab, the chat is opened; if opening fails, this sets no status of its
    // own. With no room, its saved row is shown instead.
    if (app.open.list.size() < kMaxOpenChats) {
        if (open_saved_chat(app, chat.id)) {
            set_status(app, imported + " as a new chat; the file is untouched.", StatusKind::Done);
        }
        return;
    }
    show_saved_chat_row(app, chat.id);
    set_status(app, imported + ". Close a chat, then open it from this page.", StatusKind::Done);
}

// Attaching and starting a chat send the whole text to the model at once.
bool refuse_long_text(App& app, const TextFile& file) {
    // The limit includes its own value: a text of exactly kAttachmentLimit bytes passes.
    if (file.text.size() <= kAttachmentLimit) return false;
    problem(app, file.name + " is " + group_digits(file.text.size()) + " bytes; at most " +
                     group_digits(kAttachmentLimit) +
                     " go to the model as one file. Cut it down, or continue it as a conversation if Kelvo saved it.");
    return true;
}

void attach(App& app, TextFile file) {
    if (refuse_long_text(app, file)) return;
    std::vector<Attachment>& attached = app.current().attachments;
    std::size_t total = file.text.size();
    for (const Attachment& attachment : attached) total += attachment.text.size();
    // The limits count the texts already attached and their total bytes, the new file included;
    // three files of 40 bytes under a total limit of 100 would be refused.
    if (attached_texts(attached) >= kMaxAttachments || total > kAttachedTextLimit) {
        problem(app, "There is too much attached to this message already; send it first.");
        return;
    }
    const std::size_t lines = count_lines(file.text);
    const std::string name = file.name;
    // The name was copied first, because the file's name and text are moved into the attachment
    // here.
    attached.push_back(Attachment{.name = std::move(file.name), .text = std::move(file.text), .picture = {}});
    // Goes to the current chat's page with editing on, so the attachment is seen with the message
    // being typed.
    go_to_open_chat(app, app.open.index);
    app.pages.chat.editing = true;
    set_status(app, "Attached " + name + " (" + std::to_string(lines) + " lines). It goes with your next message.",
               StatusKind::Done);
}

void start_chat_with(App& app, const TextFile& file) {
    if (refuse_long_text(app, file)) return;
    if (app.open.list.size() >= kMaxOpenChats) {
        problem(app, std::to_string(kMaxOpenChats) + " chats are open; close one first (d on the Chat page).");
        return;
    }
    // The chat is saved before it is opened; if the save fails, nothing is opened.
    const Chat chat = chat_with_file(file, now(app.run.clock));
    if (Status saved = app.stored.chats.save(chat); !saved) {
        problem(app, "Could not save the new chat: " + saved.error() + ".");
        return;
    }
    reload_chat_list(app);
    if (!open_saved_chat(app, chat.id)) return;
    app.pages.chat.editing = true;
    set_status(app, file.name + " is the first message of a new chat. Type your question and press Enter.",
               StatusKind::Done);
}

void continue_export(App& app, const TextFile& file) {
    // The text is parsed again here because the menu kept no parsed export.
    std::optional<ImportedExport> saved = read_export(file.text);
    if (!saved) {
        problem(app, file.name + " does not look like a conversation saved by Kelvo.");
        return;
    }
    // No carried pictures are passed, so no picture bytes are kept for this chat.
    finish_import(app, chat_from_export(*saved, file.name, now(app.run.clock)));
}

}  // namespace

void import_file(App& app, const std::string& path) {
    const bool json_name = has_json_extension(path);
    // A .json name gets the larger limit meant for chat files; any other name gets kLoadLimit.
    Result<TextFile> file = read_text_file(path, json_name ? kChatFileLoadLimit : kLoadLimit);
    if (!file) {
        problem(app, file.error());
        return;
    }
    if (json_name || starts_like_json(file->text)) {
        // The options pass no id and true, and supply the current time.
        Result<Chat> chat = read_chat(file->text, ChatReadOptions{std::nullopt, true, now(app.run.clock)});
        if (chat) {
            finish_import(app, std::move(chat.value()), exported_picture_bytes(file->text));
            return;
        }
        // For a .json name a read failure is the end; a non-chat text that merely starts with "{"
        // goes on to the load menu.
        if (json_name) {
            problem(app, file->name + " is not a chat file: " + chat.error());
            return;
        }
    }
    open_load_menu(app, path, *file);
}

void choose_load_entry(App& app, const std::string& path, int entry) {
    // The file is read again: it may have changed while the menu was open.
    Result<TextFile> file = read_text_file(path, kLoadLimit);
    if (!file) {
        problem(app, file.error());
        return;
    }
    switch (entry) {
        case kAttach: attach(app, std::move(file.value())); return;
        case kNewChat: start_chat_with(app, *file); return;
        case kContinue: continue_export(app, *file); return;
        // An entry number outside the three does nothing.
        default: return;
    }
}

}  // namespace kelvo
