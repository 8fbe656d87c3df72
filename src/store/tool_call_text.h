// How a tool call reads in the conversation and in exports: one line with the tool, its
// arguments and what came back, for example
//   ⚙ Notes read_text_file path: "todo.md" → 42 lines
// and the tool result that answers a call.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "store/chat.h"
#include "store/tool_server.h"

namespace kelvo {

// The call a tool result answers: by its id, else the first call of the reply before it that no
// earlier result answered (Ollama's calls carry no id). Nothing for a result without a call.
const ToolCall* call_answered(const Chat& chat, std::size_t tool_message);

// The result that answers call `call` of the reply at `reply`: its place in the messages.
std::optional<std::size_t> result_of_call(const Chat& chat, std::size_t reply, std::size_t call);

// The tool server and tool an offered name stands for: "files__read_text_file" on the server
// whose id is "files" is ("Notes", "read_text_file"); a name of no known server stays whole.
struct ToolLabel {
    std::string server;  // the server's name; empty when unknown
    std::string tool;
};
ToolLabel tool_label(std::string_view offered_name, const std::vector<ToolServer>& servers);

// "path: \"todo.md\", limit: 3": an object's members with their values as compact JSON; other
// JSON as it is; text that is not JSON as it is.
std::string arguments_summary(std::string_view arguments);

// "42 lines", the one line itself, or "error: <first line>".
std::string result_summary(std::string_view result, bool error);

// The folded line without its leading glyph: "Notes read_text_file path: \"todo.md\" → 42 lines";
// no result yet: nothing after the arguments. unicode picks → or ->.
std::string tool_call_text(const ToolCall& call, const Message* result, const std::vector<ToolServer>& servers,
                           bool unicode);

}  // namespace kelvo
