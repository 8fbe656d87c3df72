#include "cli/ask_answer.h"

namespace kelvo {

JsonValue usage_json(const std::optional<Usage>& usage) {
    if (!usage || usage->empty()) return JsonValue();
    JsonValue object = JsonValue::object();
    if (usage->prompt_tokens) set(object, "prompt_tokens", *usage->prompt_tokens);
    if (usage->completion_tokens) set(object, "completion_tokens", *usage->completion_tokens);
    if (usage->seconds) set(object, "seconds", *usage->seconds);
    return object;
}

std::string ask_answer_json(const AskAnswer& answer) {
    JsonValue object = JsonValue::object({
        {"text", answer.text},
        {"thinking", answer.thinking},
        {"model", answer.model},
        {"server", answer.server},
        {"usage", usage_json(answer.usage)},
        {"chat", answer.chat ? JsonValue(*answer.chat) : JsonValue()},
    });
    return to_compact(object) + "\n";
}

}  // namespace kelvo
