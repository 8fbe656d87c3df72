// Reading the parts of a server's JSON answers that matter: the reply text, the end marks, and
// the text of an error, in both dialects.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "backend/tool_call_gathering.h"
#include "json/json.h"
#include "store/data_file.h"
#include "store/usage.h"

namespace kelvo {

// Error texts are cut to this many characters, without a mark.
inline constexpr std::size_t kMaxErrorTextCharacters = 400;

// The piece of reply text an answer carries, empty when it carries none; a view into value.
// OpenAI-compatible: the first element of choices, then its delta.content, else message.content,
// else text. Ollama: message.content.
std::string_view reply_text(ApiKind api, const JsonValue& value);

// The piece of the model's reasoning an answer carries beside the text, empty when it carries none;
// a view into value. OpenAI-compatible: the first element of choices, then in its delta, else
// its message, the string reasoning_content, else reasoning. Ollama: message.thinking.
std::string_view reply_thinking(ApiKind api, const JsonValue& value);

// The tool calls (or pieces of them) an answer carries, in order, none when it carries none.
// OpenAI-compatible: the first element of choices, then the tool_calls list of its delta, else
// of its message; each with its index, id, function.name and function.arguments (text). Ollama:
// message.tool_calls, each with function.name and function.arguments (an object, written
// compact), and an id when the server gives one.
std::vector<ToolCallPiece> reply_tool_calls(ApiKind api, const JsonValue& value);

// What the answer says the reply cost, none when it says nothing. OpenAI-compatible: the usage
// object's prompt_tokens and completion_tokens. Ollama: prompt_eval_count, eval_count and
// eval_duration (nanoseconds, given as seconds). Only whole numbers from 0 are taken.
std::optional<Usage> reply_usage(ApiKind api, const JsonValue& value);

// OpenAI-compatible: the first choice has a finish_reason that is not null.
bool reply_finished(const JsonValue& value);

// Ollama: the object's done member is true.
bool reply_done(const JsonValue& value);

// What an error member that holds no text at all (such as "") is shown as.
inline constexpr const char* kErrorWithoutText = "The server reported an error without saying what it was.";

// The error text of an answer whose error member is not null; nothing for any other answer.
std::optional<std::string> carried_error(const JsonValue& value);

// The words of an error in JSON: the error member's value when there is one, then a string
// as itself, an object's message string, or anything else as compact JSON; cut to 400 characters.
std::string json_error_text(const JsonValue& value);

// The error text of a whole body: as above when it is JSON, else the trimmed body, cut the same way.
std::string body_error_text(std::string_view body);

// "{message} at byte {offset}", how a JSON read error appears inside messages.
std::string json_error_position(const JsonError& error);

}  // namespace kelvo
