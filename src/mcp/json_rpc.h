// The JSON-RPC 2.0 messages a tool server and Kelvo exchange: the texts Kelvo writes, and the
// reading of one message that arrives.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "json/json.h"

namespace kelvo {

// The protocol version Kelvo asks for in `initialize` and names in HTTP requests after it.
inline constexpr const char* kMcpProtocolVersion = "2025-06-18";

inline constexpr int kRpcMethodNotFound = -32601;

// {"jsonrpc":"2.0","id":7,"method":"tools/list"} and the same with "params" when given.
std::string rpc_request_text(std::int64_t id, std::string_view method, const std::optional<JsonValue>& params = {});
// {"jsonrpc":"2.0","method":"notifications/initialized"}, with "params" when given.
std::string rpc_notification_text(std::string_view method, const std::optional<JsonValue>& params = {});

struct RpcError {
    int code = 0;
    std::string message;
};

// An answer to one of Kelvo's requests: either its result or an error. The id is absent when
// the server sent none or one Kelvo cannot have given (a server that could not read a request
// answers with a null id).
struct RpcResponse {
    std::optional<std::int64_t> id;
    std::variant<JsonValue, RpcError> outcome;
};

// A message without an id; Kelvo acts on none of them.
struct RpcNotification {
    std::string method;
};

// A request from the server to Kelvo, to be answered (see rpc_answer_text).
struct RpcServerRequest {
    JsonValue id;
    std::string method;
};

// A line that is no JSON-RPC message at all: not JSON, or JSON of another shape.
struct RpcUnreadable {
    std::string problem;
};

using RpcMessage = std::variant<RpcResponse, RpcNotification, RpcServerRequest, RpcUnreadable>;

RpcMessage read_rpc_message(std::string_view text);

// Kelvo's answer to a server's request: `ping` gets an empty result, every other method the
// error -32601 "Method not found".
std::string rpc_answer_text(const RpcServerRequest& request);

// The error as a finished sentence for the status line: the server's own message, else its code.
std::string rpc_error_sentence(const RpcError& error);

}  // namespace kelvo
