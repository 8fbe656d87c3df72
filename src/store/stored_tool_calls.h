// Tool calls as the chat file keeps them: the form OpenAI-compatible servers send,
// {"id", "type": "function", "function": {"name", "arguments"}}, arguments as JSON text.
#pragma once

#include <optional>
#include <vector>

#include "json/json.h"
#include "store/tool_call.h"

namespace kelvo {

JsonValue stored_tool_calls(const std::vector<ToolCall>& calls);

// One entry; arguments given as an object are kept as compact JSON. Nothing without a name.
std::optional<ToolCall> read_stored_tool_call(const JsonValue& entry);

}  // namespace kelvo
