/*
 * Builds the one-line answer of --ask --json. A missing usage or chat becomes JSON null, so all
 * six keys are always present.
 */
#include "cli/ask_answer.h"

#include "store/stored_usage.h"

namespace kelvo {

JsonValue usage_json(const std::optional<Usage>& usage) {
    // Having no figures at all and having an empty set of figures both give null.
    if (!usage || usage->empty()) return JsonValue();
    return stored_usage(*usage);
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
