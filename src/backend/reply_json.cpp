/*
 * Pulls the parts the reply code needs out of a parsed JSON answer. Each function looks where its
 * dialect puts the part. A missing or wrongly typed member gives empty, nullptr, nullopt or false
 * rather than a failure. The anonymous helpers each walk one level of nesting with get and a type
 * check. reply_text and reply_thinking return views into the given value, so that value must
 * outlive what they return.
 */
#include "backend/reply_json.h"

#include <cmath>
#include <initializer_list>

#include "text/utf8.h"

namespace kelvo {
namespace {

// The content string of an object member that is itself an object, or nullptr.
const JsonValue* content_of(const JsonValue& value, std::string_view member) {
    const JsonValue* holder = get(value, member);
    if (holder == nullptr || !holder->is_object()) return nullptr;
    const JsonValue* content = get(*holder, "content");
    return content != nullptr && content->is_string() ? content : nullptr;
}

// Only the first element of choices is read. Later choices are ignored, and a first element that
// is not an object counts as none.
const JsonValue* first_choice(const JsonValue& value) {
    const JsonValue* choices = get(value, "choices");
    if (choices == nullptr || !choices->is_array() || choices->as_array().empty()) return nullptr;
    const JsonValue& first = choices->as_array().front();
    return first.is_object() ? &first : nullptr;
}

// The string member of an object member that is itself an object, or nullptr.
const JsonValue* string_in(const JsonValue& value, std::string_view holder_name, std::string_view member) {
    const JsonValue* holder = get(value, holder_name);
    if (holder == nullptr || !holder->is_object()) return nullptr;
    const JsonValue* string = get(*holder, member);
    return string != nullptr && string->is_string() ? string : nullptr;
}

// The list of tool calls in an object member that is itself an object, or nullptr.
const JsonValue* reply_tool_call_list(const JsonValue& value, std::string_view holder_name) {
    const JsonValue* holder = get(value, holder_name);
    if (holder == nullptr || !holder->is_object()) return nullptr;
    const JsonValue* list = get(*holder, "tool_calls");
    return list != nullptr && list->is_array() ? list : nullptr;
}

// A missing or non-string value becomes an empty string, so a call without an id or name still
// yields a piece.
std::string reply_tool_call_string(const JsonValue* value) {
    return value != nullptr && value->is_string() ? value->as_string() : std::string();
}

// Indexes beyond this are not the small counts servers send, and are not taken as indexes.
constexpr double kMaxReplyToolCallIndex = 1u << 20;

ToolCallPiece reply_tool_call_piece(const JsonValue& call) {
    ToolCallPiece piece;
    if (const JsonValue* index = get(call, "index"); index != nullptr && index->is_number()) {
        const double number = index->as_number();
        // Only whole numbers in range become the index: 2 gives 2, while 1.5, -1 or 2e6 leave
        // piece.index as ToolCallPiece starts it.
        if (number >= 0 && number <= kMaxReplyToolCallIndex && std::floor(number) == number) {
            piece.index = static_cast<std::size_t>(number);
        }
    }
    piece.id = reply_tool_call_string(get(call, "id"));
    const JsonValue* function = get(call, "function");
    if (function == nullptr || !function->is_object()) return piece;
    piece.name = reply_tool_call_string(get(*function, "name"));
    if (const JsonValue* arguments = get(*function, "arguments"); arguments != nullptr && !arguments->is_null()) {
        // String arguments are kept as they are. Any other value, such as Ollama's object {"a":1},
        // is written back as compact JSON text, so the piece holds text in both dialects.
        piece.arguments = arguments->is_string() ? arguments->as_string() : to_compact(*arguments);
    }
    return piece;
}

// Counts beyond this are not token counts.
constexpr double kMaxUsageCount = 1e15;

std::optional<std::uint64_t> usage_count(const JsonValue& object, std::string_view member) {
    const JsonValue* value = get(object, member);
    if (value == nullptr || !value->is_number()) return std::nullopt;
    const double number = value->as_number();
    // The negated test also rejects NaN, since every comparison with NaN is false: 12.0 gives 12,
    // while 12.5 or 2e15 give none.
    if (!(number >= 0 && number <= kMaxUsageCount) || std::floor(number) != number) return std::nullopt;
    return static_cast<std::uint64_t>(number);
}

}  // namespace

std::optional<Usage> reply_usage(ApiKind api, const JsonValue& value) {
    Usage usage;
    if (api == ApiKind::Ollama) {
        usage.prompt_tokens = usage_count(value, "prompt_eval_count");
        usage.completion_tokens = usage_count(value, "eval_count");
        // An eval_duration of 2500000000 nanoseconds gives 2.5 seconds. A zero duration leaves
        // seconds unset, so PieceTimes::completed can fill it from piece times.
        if (const auto nanoseconds = usage_count(value, "eval_duration"); nanoseconds && *nanoseconds > 0) {
            usage.seconds = static_cast<double>(*nanoseconds) / 1e9;
        }
    } else if (const JsonValue* figures = get(value, "usage"); figures != nullptr && figures->is_object()) {
        usage.prompt_tokens = usage_count(*figures, "prompt_tokens");
        usage.completion_tokens = usage_count(*figures, "completion_tokens");
    }
    if (usage.empty()) return std::nullopt;
    return usage;
}

std::vector<ToolCallPiece> reply_tool_calls(ApiKind api, const JsonValue& value) {
    const JsonValue* list = nullptr;
    if (api == ApiKind::Ollama) {
        list = reply_tool_call_list(value, "message");
    } else if (const JsonValue* choice = first_choice(value)) {
        list = reply_tool_call_list(*choice, "delta");
        if (list == nullptr) list = reply_tool_call_list(*choice, "message");
    }
    std::vector<ToolCallPiece> pieces;
    if (list == nullptr) return pieces;
    for (const JsonValue& call : list->as_array()) {
        if (call.is_object()) pieces.push_back(reply_tool_call_piece(call));
    }
    return pieces;
}

std::string_view reply_thinking(ApiKind api, const JsonValue& value) {
    if (api == ApiKind::Ollama) {
        const JsonValue* thinking = string_in(value, "message", "thinking");
        return thinking != nullptr ? std::string_view(thinking->as_string()) : std::string_view();
    }
    const JsonValue* choice = first_choice(value);
    if (choice == nullptr) return {};
    // Search order is delta.reasoning_content, delta.reasoning, message.reasoning_content,
    // message.reasoning; the first string found wins.
    for (const std::string_view holder : {"delta", "message"}) {
        for (const std::string_view member : {"reasoning_content", "reasoning"}) {
            if (const JsonValue* thinking = string_in(*choice, holder, member)) return thinking->as_string();
        }
    }
    return {};
}

std::string_view reply_text(ApiKind api, const JsonValue& value) {
    if (api == ApiKind::Ollama) {
        const JsonValue* content = content_of(value, "message");
        return content != nullptr ? std::string_view(content->as_string()) : std::string_view();
    }
    const JsonValue* choice = first_choice(value);
    if (choice == nullptr) return {};
    if (const JsonValue* content = content_of(*choice, "delta")) return content->as_string();
    if (const JsonValue* content = content_of(*choice, "message")) return content->as_string();
    // A choice's top-level "text" string is the last fallback, after both content members.
    const JsonValue* text = get(*choice, "text");
    return text != nullptr && text->is_string() ? std::string_view(text->as_string()) : std::string_view();
}

bool reply_finished(const JsonValue& value) {
    const JsonValue* choice = first_choice(value);
    if (choice == nullptr) return false;
    const JsonValue* reason = get(*choice, "finish_reason");
    // Any non-null finish_reason, such as "stop" or "length", counts as finished.
    return reason != nullptr && !reason->is_null();
}

bool reply_done(const JsonValue& value) {
    const JsonValue* done = get(value, "done");
    // Only a JSON true counts; a string "true" or a number does not.
    return done != nullptr && done->is_bool() && done->as_bool();
}

std::optional<std::string> carried_error(const JsonValue& value) {
    const JsonValue* error = get(value, "error");
    if (error == nullptr || error->is_null()) return std::nullopt;
    // json_error_text looks up the error member again, so the text comes from that member, not
    // from the whole answer.
    std::string text = json_error_text(value);
    // An error with nothing to say still has to say something on the status line.
    if (trim_white_space(text).empty()) return std::string(kErrorWithoutText);
    return text;
}

std::string json_error_text(const JsonValue& value) {
    const JsonValue* error = get(value, "error");
    // Without an error member the whole value is the subject, which lets body_error_text describe
    // any JSON body. For example, {"error":{"message":"bad"}} gives "bad", and {"error":42} gives
    // "42".
    const JsonValue& subject = error != nullptr ? *error : value;
    if (subject.is_string()) return std::string(first_characters(subject.as_string(), kMaxErrorTextCharacters));
    if (const JsonValue* message = get(subject, "message"); message != nullptr && message->is_string()) {
        return std::string(first_characters(message->as_string(), kMaxErrorTextCharacters));
    }
    return std::string(first_characters(to_compact(subject), kMaxErrorTextCharacters));
}

std::string body_error_text(std::string_view body) {
    const JsonParseResult parsed = parse(body);
    if (parsed) return json_error_text(parsed.value());
    // A body that is not JSON, such as an HTML error page, is shown as its trimmed text, cut to
    // the limit.
    return std::string(first_characters(trim_white_space(body), kMaxErrorTextCharacters));
}

std::string json_error_position(const JsonError& error) {
    return error.message + " at byte " + std::to_string(error.offset);
}

}  // namespace kelvo
