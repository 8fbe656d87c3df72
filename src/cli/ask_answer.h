// What `kelvo --ask --json` prints: the reply and what is known about it, as one JSON object.
#pragma once

#include <optional>
#include <string>

#include "json/json.h"
#include "store/usage.h"

namespace kelvo {

struct AskAnswer {
    std::string text;      // the answer, as printed without --json
    std::string thinking;  // the model's thinking, trimmed; empty when it sent none
    std::string model;
    std::string server;               // the server's name
    std::optional<Usage> usage;       // the reply's figures, when the server (or the timing) gave any
    std::optional<std::string> chat;  // the saved chat's id; none when nothing was saved
};

// {"prompt_tokens", "completion_tokens", "seconds"} with only the known members, as a chat file
// keeps them; null when nothing is known.
JsonValue usage_json(const std::optional<Usage>& usage);

// {"text", "thinking", "model", "server", "usage", "chat"} on one line, with a line feed.
std::string ask_answer_json(const AskAnswer& answer);

}  // namespace kelvo
