/*
 * Links tool results in a chat to the calls they answer and builds the one-line text shown for a
 * call. call_answered walks back from a result to the reply that made the calls. It matches by id
 * when the result has one and falls back to position among the results. result_of_call runs the
 * other way by testing each following result with call_answered. tool_label, arguments_summary and
 * result_summary supply the parts that tool_call_text joins.
 */
#include "store/tool_call_text.h"

#include "json/json.h"
#include "text/utf8.h"

namespace kelvo {

const ToolCall* call_answered(const Chat& chat, std::size_t tool_message) {
    // Out of range gives no call.
    if (tool_message >= chat.messages.size()) return nullptr;
    const Message& result = chat.messages[tool_message];
    // The reply that asked: the nearest one before with calls; results in between count.
    std::size_t reply = tool_message;
    std::size_t earlier_results = 0;
    // Other messages are skipped and earlier results are counted; any other message before a reply
    // with calls means the result answers nothing.
    while (reply > 0) {
        --reply;
        const Message& message = chat.messages[reply];
        if (message.role == Role::Tool) {
            ++earlier_results;
            continue;
        }
        if (message.role == Role::Assistant && !message.tool_calls.empty()) break;
        if (message.role != Role::Other) return nullptr;
    }
    const Message& asking = chat.messages[reply];
    // Reached when the walk hit the first message without breaking, or when tool_message is 0 and
    // reply still points at the result itself.
    if (asking.role != Role::Assistant) return nullptr;
    if (!result.tool_call_id.empty()) {
        for (const ToolCall& call : asking.tool_calls) {
            if (call.id == result.tool_call_id) return &call;
        }
    }
    // By position: with two results before it, a result without a matching id answers the reply's
    // third call.
    if (earlier_results < asking.tool_calls.size()) return &asking.tool_calls[earlier_results];
    return nullptr;
}

std::optional<std::size_t> result_of_call(const Chat& chat, std::size_t reply, std::size_t call) {
    for (std::size_t k = reply + 1; k < chat.messages.size(); ++k) {
        const Message& message = chat.messages[k];
        if (message.role == Role::Other) continue;
        if (message.role != Role::Tool) break;
        // Compares addresses, so only that very call matches; call must index into the reply's
        // tool_calls. The search stops at the first message that is neither a result nor skipped.
        if (call_answered(chat, k) == &chat.messages[reply].tool_calls[call]) return k;
    }
    return std::nullopt;
}

ToolLabel tool_label(std::string_view offered_name, const std::vector<ToolServer>& servers) {
    // The first "__" splits the id from the tool: "fs__read_file" with a server "fs" gives that
    // server's name and "read_file". With no known id, the whole name is the tool and the server
    // stays empty.
    const std::size_t split = offered_name.find("__");
    if (split != std::string_view::npos) {
        const std::string_view id = offered_name.substr(0, split);
        for (const ToolServer& server : servers) {
            if (server.id == id) return ToolLabel{server.name, std::string(offered_name.substr(split + 2))};
        }
    }
    return ToolLabel{"", std::string(offered_name)};
}

std::string arguments_summary(std::string_view arguments) {
    const JsonParseResult parsed = parse(arguments);
    // Text that does not parse is shown as it is, trimmed.
    if (!parsed) return std::string(trim_white_space(arguments));
    const JsonValue& value = parsed.value();
    if (!value.is_object()) return to_compact(value);
    std::string text;
    // {"path":"a.txt","n":2} gives path: "a.txt", n: 2.
    for (const JsonMember& member : value.as_object()) {
        if (!text.empty()) text += ", ";
        text += member.key;
        text += ": ";
        text += to_compact(member.value);
    }
    return text;
}

std::string result_summary(std::string_view result, bool error) {
    const std::string_view text = trim_white_space(result);
    // Counted on the trimmed text: "ok" is shown itself, "a\nb\nc" as "3 lines", and a blank
    // result as "0 lines"; an error shows only its first line.
    std::size_t lines = text.empty() ? 0 : 1;
    for (const char c : text) lines += c == '\n' ? 1 : 0;
    const std::string_view first = text.substr(0, text.find('\n'));
    if (error) return "error: " + std::string(first);
    if (lines == 1) return std::string(first);
    return std::to_string(lines) + " lines";
}

std::string tool_call_text(const ToolCall& call, const Message* result, const std::vector<ToolServer>& servers,
                           bool unicode) {
    const ToolLabel label = tool_label(call.name, servers);
    std::string text = label.server.empty() ? label.tool : label.server + " " + label.tool;
    const std::string arguments = arguments_summary(call.arguments);
    // An empty summary, or one of "{}", adds nothing.
    if (!arguments.empty() && arguments != "{}") text += " " + arguments;
    if (result != nullptr) {
        // An arrow in Unicode, or "->" when only ASCII is to be drawn.
        text += unicode ? " \u2192 " : " -> ";
        text += result_summary(result->content, result->tool_error);
    }
    return text;
}

}  // namespace kelvo
