// The tool servers of the data file: reading the "tool_servers" member, checking an entry, and
// writing it back on top of the members as read.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "json/json.h"
#include "result.h"
#include "store/tool_server.h"

namespace kelvo {

// The part of a tool server a failed check is about, so a form can show the message on its field.
enum class ToolServerField { Name, Command, Address };
struct ToolServerProblem {
    ToolServerField field = ToolServerField::Name;
    std::string message;
};

// The checks an entry must pass to be read or saved; the first that fails.
std::optional<ToolServerProblem> check_tool_server(const ToolServer& server);

// The "tool_servers" member of the data file's object (none: an empty list); text is the file's
// text, so that a message can name the line.
Result<std::vector<ToolServer>> read_tool_servers(const JsonValue& root, std::string_view text);

// One entry as stored, built on top of the members as read.
JsonValue tool_server_json(const ToolServer& server);

// An id for a new tool server named name: the name's letters and digits in lower case (or
// "tools"), with "-2", "-3"... when taken. The model sees it in the names of the tools.
std::string new_tool_server_id(std::string_view name, const std::vector<ToolServer>& servers);

// A server that runs the tool without asking.
bool tool_allowed(const ToolServer& server, std::string_view tool);

}  // namespace kelvo
