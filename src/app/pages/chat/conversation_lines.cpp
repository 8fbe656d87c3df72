/*
 * Builds the styled lines of a conversation. format_conversation walks the messages in order and
 * skips messages of role Other and the one an arriving regenerated reply replaces. It passes each
 * remaining message to format_message, which sends tool results to format_tool_result and
 * otherwise writes a speaker line, any thoughts and the content. The arriving reply comes last,
 * through format_reply. One next_block counter is passed by reference through all of them, so
 * reply code blocks are numbered across the whole chat and the arriving reply continues the count.
 */
#include "app/pages/chat/conversation_lines.h"

#include <string>

#include "store/thoughts.h"
#include "store/tool_call_text.h"
#include "store/usage_text.h"
#include "json/json.h"
#include "text/utf8.h"
#include "text/width.h"

namespace kelvo {
namespace {

// A stamp of at least 16 characters is read as carrying a time. The five characters from index 11
// are shown: "2026-03-04T09:15" gives "09:15".
constexpr std::size_t kStampWithTime = 16;  // "2026-03-04T09:15" and longer carry a time
constexpr std::size_t kTimeStart = 11;
constexpr std::size_t kTimeLength = 5;

const char* dot(const FormatOptions& options) { return options.unicode ? "\u00B7" : "-"; }

// Falls back to the id itself when no configured server has that id, so a reply always names where
// it came from.
std::string server_name(const std::vector<Server>& servers, const std::string& id) {
    for (const Server& server : servers) {
        if (server.id == id) return server.name;
    }
    return id;
}

}  // namespace

// The model name falls back to "Assistant" when it is missing or empty. The server part and the
// usage figures are added only when present and not empty, and usage only for assistant messages.
FormattedLine speaker_line(const Message& message, const std::vector<Server>& servers, const FormatOptions& options) {
    FormattedLine line;
    if (message.role == Role::User) {
        line.add("  You", StyleRole::Strong);
    } else {
        std::string name = "  ";
        name += message.model && !message.model->empty() ? *message.model : "Assistant";
        if (message.server && !message.server->empty()) {
            name += std::string(" ") + dot(options) + " " + server_name(servers, *message.server);
        }
        line.add(name, StyleRole::Speaker);
    }
    if (message.time.size() >= kStampWithTime) {
        line.add("  " + message.time.substr(kTimeStart, kTimeLength), StyleRole::Dim);
    }
    if (message.stopped) line.add("  stopped", StyleRole::Warn);
    if (message.role == Role::Assistant && message.usage) {
        if (const std::string figures = usage_figures_text(*message.usage, dot(options)); !figures.empty()) {
            line.add(std::string(" ") + dot(options) + " " + figures, StyleRole::Dim);
        }
    }
    return line;
}

// A blank thought count adds nothing at all. Otherwise the fold line is always added. When
// thoughts are hidden the function returns right after it, with no empty line. When they are
// shown, code blocks get number 0 and the Thoughts owner, so next_block is not used.
void format_thoughts(std::string_view thoughts, const FormatOptions& options, std::vector<FormattedLine>& out) {
    const std::size_t count = thought_line_count(thoughts);
    if (count == 0) return;
    FormattedLine fold;
    fold.add("  thought for " + std::to_string(count) + (count == 1 ? " line" : " lines"), StyleRole::Dim);
    out.push_back(std::move(fold));
    if (!options.show_thoughts) return;
    const std::size_t first = out.size();
    for (const MessageSegment& segment : split_code_fences(trim_white_space(thoughts))) {
        if (segment.is_code()) {
            format_code_block(segment, BlockOwner::Thoughts, 0, options, out);
        } else {
            format_text_segment(segment.text, options, out);
        }
    }
    // Thoughts are drawn dim throughout, so they never pass for the answer.
    for (std::size_t k = first; k < out.size(); ++k) {
        for (RoleRun& run : out[k].runs) run.role = StyleRole::Dim;
    }
    // The closing empty line is added only when the thoughts are shown.
    out.emplace_back();
}

namespace {

// A result shows at most 20 lines, while its arguments may show up to 1000.
constexpr std::size_t kUnfoldedResultLines = 20;

// A function-level static gives a lasting empty list to refer to when no tool servers were passed.
const std::vector<ToolServer>& tool_servers_of(const FormatOptions& options) {
    static const std::vector<ToolServer> none;
    return options.tool_servers != nullptr ? *options.tool_servers : none;
}

FormattedLine call_line(std::string text, StyleRole role, const FormatOptions& options) {
    FormattedLine line;
    line.add(std::string(options.unicode ? "  \u2699 " : "  * ") + text, role);
    return line;
}

// Every line is counted, but only the first `limit` are added; the rest become one count line.
// With 25 lines and a limit of 20 there are 20 lines, then "… 5 more lines". A final newline does
// not add an empty line, because the loop stops once nothing is left. Each line is cut to the
// width minus its six-space indent, but never to fewer than 8 columns.
void add_detail_lines(std::string_view text, std::size_t limit, std::vector<FormattedLine>& out,
                      const FormatOptions& options) {
    std::size_t shown = 0;
    std::size_t total = 0;
    for (std::string_view rest = text; !rest.empty();) {
        const std::size_t end = rest.find('\n');
        const std::string_view line = rest.substr(0, end);
        rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
        ++total;
        if (shown == limit) continue;
        ++shown;
        const std::size_t room = static_cast<std::size_t>(std::max(options.width - 6, 8));
        FormattedLine detail;
        detail.add("      " + fit_width(line, room, options.unicode ? U'\u2026' : U'.'), StyleRole::Dim);
        out.push_back(std::move(detail));
    }
    if (total > shown) {
        FormattedLine more;
        more.add("      " + std::string(options.unicode ? "\u2026 " : "... ") + std::to_string(total - shown) +
                     (total - shown == 1 ? " more line" : " more lines"),
                 StyleRole::Dim);
        out.push_back(std::move(more));
    }
}

// Without the call it answers, the line is built from a ToolCall made of the message's own id and
// tool name ("tool" when unnamed) with "{}" as arguments. An error result is drawn in the Bad
// role. Arguments that parse as JSON are pretty-printed; otherwise the raw text is shown.
void format_tool_result(const Message& message, const ToolCall* call, const FormatOptions& options,
                        std::vector<FormattedLine>& out) {
    const StyleRole role = message.tool_error ? StyleRole::Bad : StyleRole::Dim;
    const ToolCall unknown{message.tool_call_id, message.tool_name.empty() ? "tool" : message.tool_name, "{}"};
    const ToolCall& shown = call != nullptr ? *call : unknown;
    out.push_back(call_line(tool_call_text(shown, &message, tool_servers_of(options), options.unicode), role, options));
    if (options.show_thoughts) {
        FormattedLine heading;
        heading.add("    arguments", StyleRole::Dim);
        out.push_back(std::move(heading));
        const JsonParseResult arguments = parse(shown.arguments);
        add_detail_lines(arguments ? to_pretty(arguments.value()) : shown.arguments, 1000, out, options);
        FormattedLine result;
        result.add(message.tool_error ? "    error" : "    result", StyleRole::Dim);
        out.push_back(std::move(result));
        add_detail_lines(trim_white_space(message.content), kUnfoldedResultLines, out, options);
    }
    out.emplace_back();
}

}  // namespace

// A reply index outside the chat adds nothing, not even the empty line. Calls are listed from
// round.next on, and only that first one carries "running" or "waiting for your answer".
void format_pending_calls(const Chat& chat, const ToolRound& round, const FormatOptions& options,
                          std::vector<FormattedLine>& out) {
    if (round.reply >= chat.messages.size()) return;
    const std::vector<ToolCall>& calls = chat.messages[round.reply].tool_calls;
    for (std::size_t k = round.next; k < calls.size(); ++k) {
        std::string text = tool_call_text(calls[k], nullptr, tool_servers_of(options), options.unicode);
        if (k == round.next) {
            text += round.step == ToolRound::Step::Running ? "  running" : "  waiting for your answer";
        }
        out.push_back(call_line(std::move(text), StyleRole::Info, options));
    }
    out.emplace_back();
}

void format_message(const Message& message, const std::vector<Server>& servers, int& next_block,
                    const FormatOptions& options, std::vector<FormattedLine>& out, const ToolCall* call) {
    if (message.role == Role::Tool) {
        format_tool_result(message, call, options, out);
        return;
    }
    out.push_back(speaker_line(message, servers, options));
    // Pictures are added only outside this branch, so an assistant message's pictures are never
    // listed.
    if (message.role == Role::Assistant) {
        // Almost every reply has no thoughts: its content is its answer, looked at once.
        const ReplyParts parts = split_thoughts(message.content);
        // Thoughts come either inside the content's block or apart in `thinking`. Both are joined
        // into one text before formatting.
        if (parts.has_block || !message.thinking.empty()) {
            format_thoughts(joined_thoughts(message.thinking, parts.thoughts), options, out);
        }
        format_message_content(parts.answer, message.role, next_block, options, out);
    } else {
        format_message_content(message.content, message.role, next_block, options, out);
        format_pictures(message.pictures, options, out);
    }
    out.emplace_back();
}

void format_pictures(const std::vector<Picture>& pictures, const FormatOptions& options,
                     std::vector<FormattedLine>& out) {
    const std::size_t room = static_cast<std::size_t>(std::max(options.width - 2, 8));
    for (const Picture& picture : pictures) {
        FormattedLine line;
        line.add("  " + fit_width(picture_line(picture), room, options.unicode ? U'\u2026' : U'.'),
                 StyleRole::Dim);
        out.push_back(std::move(line));
    }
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

// Needs `out` to hold at least one line. A trailing empty line is replaced by one holding two
// spaces, so the cursor lines up with the text indent instead of starting at column 0.
void add_reply_cursor(const FormatOptions& options, std::vector<FormattedLine>& out) {
    const char* cursor = options.unicode ? "\u258C" : "_";
    FormattedLine& last = out.back();
    if (last.empty()) {
        last = FormattedLine{};
        last.add("  ", StyleRole::Normal);
    }
    last.add(cursor, StyleRole::Dim);
}

// Without any reasoning, the whole text is the answer: Waiting while it is empty, Answering once
// any text came. With reasoning, the reply stays Thinking while the block is open, while a tag may
// still be coming, or while the answer so far is blank. Only then does it switch to Answering with
// the text after the thoughts.
ArrivingParts arriving_parts(const ArrivingReply& reply) {
    ArrivingParts arriving;
    arriving.apart = reply.thinking;
    const ReplyParts parts = split_thoughts(reply.text);
    arriving.block = parts.thoughts;
    const bool reasoning = parts.has_block || parts.tag_coming || !trim_white_space(reply.thinking).empty();
    if (!reasoning) {
        // A reply without reasoning shows its text from the first piece on.
        arriving.answer = reply.text;
        arriving.phase = reply.text.empty() ? ArrivingParts::Phase::Waiting : ArrivingParts::Phase::Answering;
    } else if (parts.open || parts.tag_coming || trim_white_space(parts.answer).empty()) {
        arriving.phase = ArrivingParts::Phase::Thinking;
    } else {
        arriving.answer = parts.answer;
        arriving.phase = ArrivingParts::Phase::Answering;
    }
    return arriving;
}

// The room left is the width minus the width of the "thinking… Ns" start, minus 2 for the
// separating spaces. The newest thought line is added only when it is not empty and some room is
// left.
FormattedLine thinking_progress_line(std::string_view thoughts, const FormatOptions& options) {
    FormattedLine line;
    const std::string start = std::string(options.unicode ? "  thinking\u2026 " : "  thinking... ") +
                              std::to_string(options.reply_seconds) + "s";
    line.add(start, StyleRole::Dim);
    const std::string_view newest = newest_thought_line(thoughts);
    const int room = options.width - static_cast<int>(text_width(start)) - 2;
    if (!newest.empty() && room > 0) {
        line.add("  " + fit_width(newest, static_cast<std::size_t>(room), options.unicode ? U'\u2026' : U'.'),
                 StyleRole::Dim);
    }
    return line;
}

// Only the Answering phase formats content, so only it moves next_block; the other two phases add
// a single status line.
void format_reply(const ArrivingReply& reply, int& next_block, const FormatOptions& options,
                  std::vector<FormattedLine>& out) {
    out.push_back(reply_header(reply, options));
    const ArrivingParts parts = arriving_parts(reply);
    switch (parts.phase) {
        case ArrivingParts::Phase::Waiting:
            out.push_back(thinking_line(options));
            break;
        case ArrivingParts::Phase::Thinking:
            out.push_back(thinking_progress_line(joined_thoughts(parts.apart, parts.block), options));
            break;
        case ArrivingParts::Phase::Answering:
            format_thoughts(joined_thoughts(parts.apart, parts.block), options, out);
            format_message_content(parts.answer, Role::Assistant, next_block, options, out);
            add_reply_cursor(options, out);
            break;
    }
    out.emplace_back();
}

// Only a reply's code blocks take numbers. With next_block at 3, a reply with two blocks numbers
// them 3 and 4 and leaves 5. Blocks in user messages get 0 and leave the counter alone.
void format_message_content(std::string_view content, Role role, int& next_block, const FormatOptions& options,
                            std::vector<FormattedLine>& out) {
    const BlockOwner owner = role == Role::Assistant ? BlockOwner::Assistant : BlockOwner::User;
    for (const MessageSegment& segment : split_code_fences(content)) {
        if (!segment.is_code()) {
            format_text_segment(segment.text, options, out);
        } else if (owner == BlockOwner::Assistant) {
            format_code_block(segment, owner, next_block++, options, out);
        } else {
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
        if (message.role == Role::Other) continue;
        if (reply != nullptr && reply->replaces == i) continue;
        // Only tool results look up the call they answer; other messages pass null.
        format_message(message, servers, next_block, options, lines,
                       message.role == Role::Tool ? call_answered(chat, i) : nullptr);
    }
    if (reply != nullptr) format_reply(*reply, next_block, options, lines);
    return lines;
}

}  // namespace kelvo
