/*
 * Converts tool calls to and from the JSON form kept in the chat file. stored_tool_calls writes a
 * list of {"id", "type", "function"} entries, and read_stored_tool_call reads one entry back into
 * a ToolCall.
 */
#include "store/stored_tool_calls.h"

namespace kelvo {

JsonValue stored_tool_calls(const std::vector<ToolCall>& calls) {
    JsonValue list = JsonValue::array();
    for (const ToolCall& call : calls) {
        JsonValue entry = JsonValue::object();
        // An empty id is left out, and reading leaves the id empty when it is absent, so either
        // way the value comes back unchanged.
        if (!call.id.empty()) set(entry, "id", call.id);
        set(entry, "type", "function");
        set(entry, "function", JsonValue::object({{"name", call.name}, {"arguments", call.arguments}}));
        list.push_back(std::move(entry));
    }
    return list;
}

std::optional<ToolCall> read_stored_tool_call(const JsonValue& entry) {
    if (!entry.is_object()) return std::nullopt;
    const JsonValue* function = get(entry, "function");
    // A non-null name implies that function is a non-null object, which the read of arguments
    // below relies on.
    const JsonValue* name = function != nullptr && function->is_object() ? get(*function, "name") : nullptr;
    if (name == nullptr || !name->is_string() || name->as_string().empty()) return std::nullopt;
    ToolCall call;
    call.name = name->as_string();
    if (const JsonValue* id = get(entry, "id"); id != nullptr && id->is_string()) call.id = id->as_string();
    if (const JsonValue* arguments = get(*function, "arguments"); arguments != nullptr) {
        // An object, as Ollama sends, becomes compact JSON text.
        call.arguments = arguments->is_string() ? arguments->as_string() : to_compact(*arguments);
    }
    // Missing arguments, or an empty string, are stored as an empty JSON object.
    if (call.arguments.empty()) call.arguments = "{}";
    return call;
}

}  // namespace kelvo
