/*
 * Makes a new chat from an opened text file or from an export read back by export_readers.
 * chat_with_file wraps the file in one user message; chat_from_export copies title, system prompt
 * and messages, and splits each "Assistant (...)" detail back into model and server. Titles are
 * trimmed and cut to kMaxTitleLength characters.
 */
#include "exchange/imported_chat.h"

#include <algorithm>

#include "text/utf8.h"

namespace kelvo {
namespace {

// Trimmed first; text that is all white space gives none.
std::optional<std::string> non_empty(std::string_view text) {
    text = trim_white_space(text);
    return text.empty() ? std::nullopt : std::optional<std::string>(text);
}

std::string cut_title(std::string_view title) { return std::string(first_characters(title, kMaxTitleLength)); }

// "notes.md" gives "notes"; a name that starts with its only dot keeps it.
std::string_view without_extension(std::string_view name) {
    // The last dot counts: "a.tar.gz" gives "a.tar", while ".bashrc" stays whole.
    const std::size_t dot = name.rfind('.');
    return dot == std::string_view::npos || dot == 0 ? name : name.substr(0, dot);
}

// The export's own title wins unless it is blank or equals kNewChatTitle; then the file name
// without its extension, then "Imported chat".
std::string export_title(const ImportedExport& source, std::string_view file_name) {
    if (source.title && !trim_white_space(*source.title).empty() && *source.title != kNewChatTitle) {
        return cut_title(*source.title);
    }
    if (std::optional<std::string> stem = non_empty(without_extension(file_name))) return cut_title(*stem);
    return "Imported chat";
}

}  // namespace

std::string file_message(std::string_view name, std::string_view text) {
    while (text.ends_with('\n')) text.remove_suffix(1);
    std::string message = "[File: ";
    message.append(name).append("]\n```\n").append(text).append("\n```");
    return message;
}

Chat chat_with_file(const TextFile& file, const std::string& now) {
    Chat chat = new_chat(now);
    if (std::optional<std::string> title = non_empty(file.name)) chat.title = cut_title(*title);
    push(chat, Role::User, file_message(file.name, file.text), now);
    return chat;
}

void read_reply_detail(std::string_view detail, Message& message) {
    // Split at the first " @ ": "m1 @ s" gives model "m1" and server "s"; "m1" alone sets only the
    // model; an empty side becomes none.
    const std::size_t at = detail.find(" @ ");
    if (at == std::string_view::npos) {
        message.model = non_empty(detail);
        return;
    }
    message.model = non_empty(detail.substr(0, at));
    message.server = non_empty(detail.substr(at + 3));
}

Chat chat_from_export(const ImportedExport& source, std::string_view file_name, const std::string& now) {
    Chat chat = new_chat(now);
    chat.title = export_title(source, file_name);
    chat.system_prompt = source.system_prompt;
    for (const ImportedMessage& message : source.messages) {
        // The first message with a time gives the creation time as written; otherwise it stays at
        // now.
        if (!message.time.empty()) {
            chat.created = message.time;
            break;
        }
    }
    // Messages beyond kMaxImportedMessages are dropped without notice.
    const std::size_t count = std::min(source.messages.size(), kMaxImportedMessages);
    for (std::size_t i = 0; i < count; ++i) {
        const ImportedMessage& from = source.messages[i];
        // A message without a time gets now; only replies carry a detail back into model and
        // server.
        Message& message = push(chat, from.role, from.content, from.time.empty() ? now : from.time);
        if (from.role == Role::Assistant && from.detail) read_reply_detail(*from.detail, message);
    }
    chat.updated = now;
    return chat;
}

}  // namespace kelvo
