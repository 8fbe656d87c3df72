/*
 * Builds the JSON-RPC 2.0 texts Kelvo sends and sorts one received text into a response,
 * notification, server request or unreadable line. Each written message starts from the envelope
 * holding only the version field, gains its fields, and is printed compactly. A message with a
 * method is a notification without an id and a server request with one; a message without a method
 * must carry a result or an error to be a response.
 */
#include "mcp/json_rpc.h"

#include <algorithm>
#include <cmath>

namespace kelvo {
namespace {

JsonValue rpc_envelope() { return JsonValue::object({{"jsonrpc", "2.0"}}); }

// An id Kelvo can have given: a whole number, or (leniently) the same written as text.
std::optional<std::int64_t> rpc_numeric_id(const JsonValue& id) {
    if (id.is_number()) {
        const double number = id.as_number();
        // Fractional numbers and those beyond this magnitude are refused, so the cast below only
        // ever gets a whole number it can hold.
        if (std::floor(number) != number || std::fabs(number) > 9007199254740992.0) return std::nullopt;
        return static_cast<std::int64_t>(number);
    }
    // Digits only, at most 18 of them, so std::stoll cannot overflow or throw; a minus sign or
    // "7.0" written as text is refused.
    if (id.is_string() && !id.as_string().empty() && id.as_string().size() <= 18 &&
        id.as_string().find_first_not_of("0123456789") == std::string::npos) {
        return std::stoll(id.as_string());
    }
    return std::nullopt;
}

}  // namespace

std::string rpc_request_text(std::int64_t id, std::string_view method, const std::optional<JsonValue>& params) {
    JsonValue message = rpc_envelope();
    set(message, "id", id);
    set(message, "method", method);
    if (params) set(message, "params", *params);
    return to_compact(message);
}

std::string rpc_notification_text(std::string_view method, const std::optional<JsonValue>& params) {
    JsonValue message = rpc_envelope();
    set(message, "method", method);
    if (params) set(message, "params", *params);
    return to_compact(message);
}

RpcMessage read_rpc_message(std::string_view text) {
    JsonParseResult parsed = parse(text);
    if (!parsed) return RpcUnreadable{"not JSON (" + locate(text, parsed.error()) + ")"};
    const JsonValue& message = *parsed;
    if (!message.is_object()) return RpcUnreadable{"not a JSON-RPC message"};

    const JsonValue* method = get(message, "method");
    const JsonValue* id = get_present(message, "id");
    if (method != nullptr) {
        if (!method->is_string()) return RpcUnreadable{"a JSON-RPC message whose method is not text"};
        if (id == nullptr) return RpcNotification{method->as_string()};
        return RpcServerRequest{*id, method->as_string()};
    }

    const JsonValue* result = get(message, "result");
    const JsonValue* error = get_present(message, "error");
    if (result == nullptr && error == nullptr) return RpcUnreadable{"a JSON-RPC message without method, result or error"};
    // An id that is absent, null, fractional or of another type gives an absent id, which no
    // waiting request can match.
    RpcResponse response{.id = id != nullptr ? rpc_numeric_id(*id) : std::nullopt, .outcome = JsonValue()};
    if (error != nullptr) {
        RpcError failure;
        if (const JsonValue* code = get(*error, "code"); code != nullptr && code->is_number()) {
            // Clamped before the cast, since casting a double outside int's range is undefined: a
            // code of 1e12 becomes 2147483647.
            failure.code = static_cast<int>(std::clamp(code->as_number(), -2147483648.0, 2147483647.0));
        }
        if (const JsonValue* words = get(*error, "message"); words != nullptr && words->is_string()) {
            failure.message = words->as_string();
        }
        response.outcome = std::move(failure);
    } else {
        response.outcome = *result;
    }
    return response;
}

std::string rpc_answer_text(const RpcServerRequest& request) {
    JsonValue answer = rpc_envelope();
    set(answer, "id", request.id);
    if (request.method == "ping") {
        set(answer, "result", JsonValue::object());
    } else {
        set(answer, "error", JsonValue::object({{"code", kRpcMethodNotFound}, {"message", "Method not found"}}));
    }
    return to_compact(answer);
}

std::string rpc_error_sentence(const RpcError& error) {
    // Trailing spaces and line feeds are dropped, then a full stop is added unless the text ends
    // in . ! or ?: "Bad input \n" gives "Bad input.", and an empty message with code -32601 gives
    // "The server answered with error -32601."
    std::string sentence = error.message;
    while (!sentence.empty() && (sentence.back() == ' ' || sentence.back() == '\n')) sentence.pop_back();
    if (sentence.empty()) return "The server answered with error " + std::to_string(error.code) + ".";
    const char last = sentence.back();
    if (last != '.' && last != '!' && last != '?') sentence += '.';
    return sentence;
}

}  // namespace kelvo
