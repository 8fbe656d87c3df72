/*
 * Turns a chat and an optional arriving reply into formatted lines. Each message becomes a speaker
 * line, then its content split at code fences into text and code blocks, then a blank line. A
 * single next_block counter runs through the whole conversation and numbers assistant code blocks
 * from 1 upward. User code blocks get 0 and do not move the counter. The reply leaves out the
 * message it replaces and is drawn last. It shows a header, then either a thinking line or its
 * text ending in a cursor mark.
 */
#include "screens/conversation_lines.h"

#include <string>

namespace kelvo {
namespace {

// A stamp such as "2026-03-04T09:15" shows only its time: substr(11, 5) gives "09:15". Shorter
// stamps show no time at all.
constexpr std::size_t kStampWithTime = 16;  // "2026-03-04T09:15" and longer carry a time
constexpr std::size_t kTimeStart = 11;
constexpr std::size_t kTimeLength = 5;

const char* dot(const FormatOptions& options) { return options.unicode ? "\u00B7" : "-"; }

// If no server has this id, the id itself is shown.
std::string server_name(const std::vector<Server>& servers, const std::string& id) {
    for (const Server& server : servers) {
        if (server.id == id) return server.name;
    }
    return id;
}

}  // namespace

FormattedLine speaker_line(const Message& message, const std::vector<Server>& servers, const FormatOptions& options) {
    FormattedLine line;
    if (message.role == Role::User) {
        line.add("  You", StyleRole::Strong);
    } else {
        std::string name = "  ";
        // A missing or empty model name is shown as "Assistant".
        name += message.model && !message.model->empty() ? *message.model : "Assistant";
        if (message.server && !message.server->empty()) {
            // The server part is added only when the message names a server; its id is turned into
            // the server's name where one matches.
            name += std::string(" ") + dot(options) + " " + server_name(servers, *message.server);
        }
        line.add(name, StyleRole::Speaker);
    }
    if (message.time.size() >= kStampWithTime) {
        line.add("  " + message.time.substr(kTimeStart, kTimeLength), StyleRole::Dim);
    }
    // The stopped mark follows the time, so it appears whether or not a time is shown.
    if (message.stopped) line.add("  stopped", StyleRole::Warn);
    return line;
}

void format_message(const Message& message, const std::vector<Server>& servers, int& next_block,
                    const FormatOptions& options, std::vector<FormattedLine>& out) {
    out.push_back(speaker_line(message, servers, options));
    format_message_content(message.content, message.role, next_block, options, out);
    out.emplace_back();
}

FormattedLine reply_header(const ArrivingReply& reply, const FormatOptions& options) {
    FormattedLine header;
    header.add("  " + reply.model + " " + dot(options) + " " + reply.server_name, StyleRole::Speaker);
    header.add("  replying", StyleRole::Dim);
    return header;
}

FormattedLine thinking_line(const FormatOptions& options) {
    FormattedLine thinking;
    thinking.add(options.unicode ? "  thinking\u2026" : "  thinking...", StyleRole::Dim);
    return thinking;
}

void add_reply_cursor(const FormatOptions& options, std::vector<FormattedLine>& out) {
    const char* cursor = options.unicode ? "\u258C" : "_";
    // out always holds at least the reply header here, so back() is valid. If the content produced
    // no lines, the cursor goes on the header.
    FormattedLine& last = out.back();
    // When the content ended on a blank line, the cursor is placed on it after the usual
    // two-column indent, so it does not sit at column zero.
    if (last.empty()) {
        last = FormattedLine{};
        last.add("  ", StyleRole::Normal);
    }
    last.add(cursor, StyleRole::Dim);
}

void format_reply(const ArrivingReply& reply, int& next_block, const FormatOptions& options,
                  std::vector<FormattedLine>& out) {
    out.push_back(reply_header(reply, options));
    // An empty reply shows the thinking line with no cursor mark.
    if (reply.text.empty()) {
        out.push_back(thinking_line(options));
    } else {
        format_message_content(reply.text, Role::Assistant, next_block, options, out);
        add_reply_cursor(options, out);
    }
    out.emplace_back();
}

void format_message_content(std::string_view content, Role role, int& next_block, const FormatOptions& options,
                            std::vector<FormattedLine>& out) {
    // Every role other than Assistant formats its code blocks as the user's.
    const BlockOwner owner = role == Role::Assistant ? BlockOwner::Assistant : BlockOwner::User;
    for (const MessageSegment& segment : split_code_fences(content)) {
        if (!segment.is_code()) {
            format_text_segment(segment.text, options, out);
        } else if (owner == BlockOwner::Assistant) {
            // The post-increment hands out numbers in order: the first assistant block gets 1, the
            // next 2, and so on across all messages.
            format_code_block(segment, owner, next_block++, options, out);
        } else {
            // User blocks all get 0 and leave the counter alone, so the numbers count assistant
            // blocks only.
            format_code_block(segment, owner, 0, options, out);
        }
    }
}

std::vector<FormattedLine> format_conversation(const Chat& chat, const ArrivingReply* reply,
                                               const std::vector<Server>& servers, const FormatOptions& options) {
    std::vector<FormattedLine> lines;
    int next_block = 1;
    for (std::size_t i = 0; i < chat.messages.size(); ++i) {
        const Message& message = chat.messages[i];
        // Role::Other messages produce no lines at all, not even a speaker line.
        if (message.role == Role::Other) continue;
        // The message the arriving reply replaces is skipped here and drawn at the end in its new
        // form.
        if (reply != nullptr && reply->replaces == i) continue;
        format_message(message, servers, next_block, options, lines);
    }
    // The reply shares the same counter, so its code blocks continue the numbering after the
    // earlier messages.
    if (reply != nullptr) format_reply(*reply, next_block, options, lines);
    return lines;
}

}  // namespace kelvo
