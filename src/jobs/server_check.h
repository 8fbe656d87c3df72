// A server check: ask the server for its models, then send one tiny chat and see whether a model
// really answers. Runs on a job thread; the result is one line for the status line.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "backend/backend.h"

namespace kelvo {

inline constexpr const char* kServerCheckPrompt = "Reply with the single word OK.";

struct ServerCheckResult {
    bool failed = false;
    std::string message;      // "{model} answered: {text}", or what went wrong
    std::string server_name;  // the server's name as it was when the check started
};

// model: the model to test, or none to take the first one the server lists.
ServerCheckResult run_server_check(const Backend& backend, const Server& server,
                                   const std::optional<std::string>& model, std::uint32_t timeout_seconds);

// The reply as one line: cleaned, line feeds turned into spaces, "(nothing)" when empty.
std::string check_reply_line(std::string_view reply);

}  // namespace kelvo
