/*
 * Writes a chat out in each export layout. The Markdown and plain-text writers walk the messages,
 * skip all but user and assistant ones, and give each a header from export_role_label and
 * exported_usage, then its text, its picture lines and its tool call lines from
 * exported_tool_calls. one_line flattens titles, prompts and single-line entries so that no header
 * or line spills onto a second line, which the readers in export_readers.cpp depend on.
 * chat_file_export writes the chat file, parses it back and fills each picture entry's "data"
 * through the loader. export_text picks the writer for a format.
 */
#include "exchange/export_text.h"

#include <algorithm>

#include "exchange/exported_pictures.h"
#include "store/chat_file.h"
#include "store/tool_call_text.h"
#include "store/usage_text.h"
#include "text/utf8.h"

namespace kelvo {
namespace {

// Other roles are never written as messages here; a tool's result appears only inside its call's
// line.
bool exported(const Message& message) { return message.role == Role::User || message.role == Role::Assistant; }

// An empty string counts as absent, so a label never shows "()" or a dangling " @ ".
bool present(const std::optional<std::string>& part) { return part && !part->empty(); }

}  // namespace

// Model "m1" and server "s" give "Assistant (m1 @ s)"; only server "s" gives "Assistant (s)",
// which read_reply_detail takes back as the model.
std::string export_role_label(const Message& message) {
    if (message.role == Role::User) return "You";
    if (message.role != Role::Assistant) return "";
    std::string parts;
    if (present(message.model)) parts = *message.model;
    if (present(message.server)) parts += (parts.empty() ? "" : " @ ") + *message.server;
    return parts.empty() ? "Assistant" : "Assistant (" + parts + ")";
}

// The result starts with " · ", so it can follow the time directly; the Markdown reader cuts the
// time line at that same " · " to recover the time.
std::string exported_usage(const Message& message, std::string_view dot) {
    if (message.role != Role::Assistant || !message.usage) return {};
    const std::string figures = usage_figures_text(*message.usage, dot);
    return figures.empty() ? std::string() : " " + std::string(dot) + " " + figures;
}

// Works on decoded code points so that NEL, LS and PS are found; each break becomes one space, so
// "a\r\nb" gives "a  b".
std::string one_line(std::string_view text) {
    std::string line;
    line.reserve(text.size());
    for (std::size_t pos = 0; pos < text.size();) {
        const std::size_t start = pos;
        const char32_t cp = decode_utf8(text, pos);
        const bool breaks = (cp >= 0x0A && cp <= 0x0D) || cp == 0x85 || cp == 0x2028 || cp == 0x2029;
        if (breaks) {
            line += ' ';
        } else {
            // Copied as bytes, so text that is not valid UTF-8 passes through unchanged.
            line.append(text.substr(start, pos - start));
        }
    }
    return line;
}

std::string html_escape(std::string_view text) {
    std::string escaped;
    // Per-byte escaping leaves UTF-8 sequences intact, since none of their bytes is below 0x80.
    escaped.reserve(text.size() + text.size() / 8);
    for (char c : text) {
        switch (c) {
            case '&': escaped += "&amp;"; break;
            case '<': escaped += "&lt;"; break;
            case '>': escaped += "&gt;"; break;
            case '"': escaped += "&quot;"; break;
            case '\'': escaped += "&#x27;"; break;
            default: escaped += c;
        }
    }
    return escaped;
}

// Requires reply < chat.messages.size(); any message that is not a reply gives no lines.
std::vector<std::string> exported_tool_calls(const Chat& chat, std::size_t reply,
                                             const std::vector<ToolServer>& tool_servers) {
    std::vector<std::string> lines;
    const Message& message = chat.messages[reply];
    if (message.role != Role::Assistant) return lines;
    for (std::size_t call = 0; call < message.tool_calls.size(); ++call) {
        // When no result message is found, the call is passed with a null answer.
        const std::optional<std::size_t> result = result_of_call(chat, reply, call);
        const Message* answer = result ? &chat.messages[*result] : nullptr;
        // Arguments that are not JSON may hold line breaks; the call stays one line all the same.
        lines.push_back("\u2699 " + one_line(tool_call_text(message.tool_calls[call], answer, tool_servers, true)));
    }
    return lines;
}

// The "*time*" line must directly follow the "## " header, as the Markdown reader accepts a time
// only there. A system prompt is written whenever one is set, even if empty, and that empty prompt
// reads back as none.
std::string markdown_export(const Chat& chat, std::string_view date, const std::vector<ToolServer>& tool_servers) {
    std::string text = "# " + one_line(chat.title) + "\n\nExported " + std::string(date) + " from Kelvo\n\n";
    if (chat.system_prompt) text += "> System prompt: " + one_line(*chat.system_prompt) + "\n\n";
    for (std::size_t i = 0; i < chat.messages.size(); ++i) {
        const Message& message = chat.messages[i];
        if (!exported(message)) continue;
        text += "## " + export_role_label(message) + "\n*" + message.time + exported_usage(message, "\u00B7") + "*\n\n";
        const std::vector<std::string> calls = exported_tool_calls(chat, i, tool_servers);
        // Text is written when it is non-empty, or when there is nothing else, so even an empty
        // message keeps a body; an empty reply with two calls gives its header and then the two
        // call lines.
        if ((calls.empty() && message.pictures.empty()) || !message.content.empty()) text += message.content + "\n\n";
        // A paragraph each, so that a reader does not run them together into one line.
        for (const Picture& picture : message.pictures) text += one_line(picture_line(picture)) + "\n\n";
        for (const std::string& line : calls) text += line + "\n\n";
    }
    return text;
}

// Head, title, "Exported" line, rule; then for each message "[time] label", its lines and a
// closing rule, the layout read_plain_text_export checks line by line.
std::string plain_text_export(const Chat& chat, std::string_view date, const std::vector<ToolServer>& tool_servers) {
    std::string text = one_line(chat.title) + "\nExported " + std::string(date) + "\n" + std::string(kPlainTextRule) + "\n";
    for (std::size_t i = 0; i < chat.messages.size(); ++i) {
        const Message& message = chat.messages[i];
        if (!exported(message)) continue;
        text += "[" + message.time + "] " + export_role_label(message) + "\n";
        const std::vector<std::string> calls = exported_tool_calls(chat, i, tool_servers);
        if ((calls.empty() && message.pictures.empty()) || !message.content.empty()) text += message.content + "\n";
        for (const Picture& picture : message.pictures) text += one_line(picture_line(picture)) + "\n";
        for (const std::string& line : calls) text += line + "\n";
        text += std::string(kPlainTextRule) + "\n";
    }
    return text;
}

// Output is exactly write_chat's text when no message has pictures, when there is no loader, or
// when the parsed file does not line up with the chat.
std::string chat_file_export(const Chat& chat, const PictureLoader& pictures) {
    const std::string text = write_chat(chat);
    const bool any = std::any_of(chat.messages.begin(), chat.messages.end(),
                                 [](const Message& message) { return !message.pictures.empty(); });
    if (!any || !pictures) return text;
    // The file as written, read again, with the data put into the pictures' entries: the
    // messages' places in the file are their places in the chat.
    JsonParseResult parsed = parse(text);
    if (!parsed) return text;
    JsonValue* entries = get(*parsed, "messages");
    // The count check makes indexing entries by the chat's message index stay in range.
    if (entries == nullptr || !entries->is_array() || entries->as_array().size() != chat.messages.size()) return text;
    for (std::size_t i = 0; i < chat.messages.size(); ++i) {
        const std::vector<Picture>& kept = chat.messages[i].pictures;
        JsonValue* listed = get(entries->as_array()[i], "pictures");
        // Lists of unequal length are skipped, so k stays valid in both.
        if (kept.empty() || listed == nullptr || !listed->is_array() || listed->as_array().size() != kept.size()) continue;
        for (std::size_t k = 0; k < kept.size(); ++k) {
            // A picture the loader cannot give keeps its entry without "data".
            const std::optional<std::string> bytes = pictures(kept[k]);
            if (bytes) set(listed->as_array()[k], "data", picture_data_uri(kept[k].type, *bytes));
        }
    }
    return to_pretty(*parsed) + "\n";
}

std::string export_text(const Chat& chat, ExportFormat format, std::string_view date,
                        const std::vector<ToolServer>& tool_servers, const PictureLoader& pictures) {
    switch (format) {
        case ExportFormat::Markdown: return markdown_export(chat, date, tool_servers);
        case ExportFormat::Html: return html_export(chat, date, tool_servers, pictures);
        case ExportFormat::PlainText: return plain_text_export(chat, date, tool_servers);
        case ExportFormat::ChatFile: return chat_file_export(chat, pictures);
    }
    // Reached only with a value outside the four formats.
    return {};
}

}  // namespace kelvo
