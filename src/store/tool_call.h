// A model's request to run a tool, as the model sent it: the call's id (OpenAI-compatible servers
// give one, Ollama none), the tool's name as it was offered, and the arguments as JSON text.
#pragma once

#include <string>

namespace kelvo {

struct ToolCall {
    std::string id;         // empty when the server gave none
    std::string name;       // the offered name, "<server id>__<tool>" or its shortened form
    std::string arguments;  // JSON text; Ollama's object is kept as compact JSON

    bool operator==(const ToolCall&) const = default;
};

}  // namespace kelvo
