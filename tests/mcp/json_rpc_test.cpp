// The JSON-RPC texts Kelvo writes to tool servers and its reading of what they send.
#include <gtest/gtest.h>

#include "mcp/json_rpc.h"
#include "overloaded.h"

namespace kelvo {
namespace {

// One line per message, so that a table can name what each reads as.
std::string rpc_summary(const RpcMessage& message) {
    // Renders a response as "answer" or "error" with its id, or "none" when there is no id. A
    // notification is rendered by its method. A server request is rendered by its id as compact
    // JSON, followed by its method.
    return std::visit(
        overloaded{
            [](const RpcResponse& response) {
                // Response ids are numbers or absent, while a server request keeps its JSON id, so
                // "p1" prints with its quotes.
                const std::string id = response.id ? std::to_string(*response.id) : "none";
                return std::visit(overloaded{[&](const JsonValue& result) { return "answer " + id + " " + to_compact(result); },
                                             [&](const RpcError& error) {
                                                 return "error " + id + " " + std::to_string(error.code) + " " + error.message;
                                             }},
                                  response.outcome);
            },
            [](const RpcNotification& notification) { return "notification " + notification.method; },
            [](const RpcServerRequest& request) { return "request " + to_compact(request.id) + " " + request.method; },
            [](const RpcUnreadable&) { return std::string("unreadable"); },
        },
        message);
}

// Requests carry jsonrpc, id and method in that order, with params only when given; notifications
// have no id.
TEST(McpJsonRpc, WritesRequestsAndNotifications) {
    EXPECT_EQ(rpc_request_text(2, "tools/list"), R"({"jsonrpc":"2.0","id":2,"method":"tools/list"})");
    EXPECT_EQ(rpc_request_text(3, "tools/call",
                               JsonValue::object({{"name", "echo"}, {"arguments", JsonValue::object({{"message", "hi"}})}})),
              R"({"jsonrpc":"2.0","id":3,"method":"tools/call","params":{"name":"echo","arguments":{"message":"hi"}}})");
    EXPECT_EQ(rpc_notification_text("notifications/initialized"),
              R"({"jsonrpc":"2.0","method":"notifications/initialized"})");
    EXPECT_EQ(rpc_notification_text("notifications/cancelled", JsonValue::object({{"requestId", 9}})),
              R"({"jsonrpc":"2.0","method":"notifications/cancelled","params":{"requestId":9}})");
}

TEST(McpJsonRpc, ReadsEachKindOfMessage) {
    struct Case {
        std::string line;
        std::string read_as;
    };
    // The order of members in the input does not matter. A numeric string id such as "7" reads as
    // 7, while a null, non-numeric or fractional id reads as none. Plain text, JSON that is not an
    // object, an id with no result, error or method, and a method that is not a string all read as
    // unreadable.
    const std::vector<Case> cases = {
        {R"({"result":{"content":[]},"jsonrpc":"2.0","id":3})", R"(answer 3 {"content":[]})"},
        {R"({"jsonrpc":"2.0","id":4,"error":{"code":-32602,"message":"Tool x not found"}})",
         "error 4 -32602 Tool x not found"},
        {R"({"jsonrpc":"2.0","id":"7","result":{}})", "answer 7 {}"},
        {R"({"jsonrpc":"2.0","id":null,"error":{"code":-32700,"message":"Parse error"}})", "error none -32700 Parse error"},
        {R"({"jsonrpc":"2.0","id":"abc","result":{}})", "answer none {}"},
        {R"({"jsonrpc":"2.0","id":1.5,"result":{}})", "answer none {}"},
        {R"({"method":"notifications/tools/list_changed","jsonrpc":"2.0"})", "notification notifications/tools/list_changed"},
        {R"({"jsonrpc":"2.0","id":"p1","method":"ping"})", R"(request "p1" ping)"},
        {R"({"jsonrpc":"2.0","id":12,"method":"sampling/createMessage","params":{}})", "request 12 sampling/createMessage"},
        {"Starting server...", "unreadable"},
        {"[1,2]", "unreadable"},
        {R"({"jsonrpc":"2.0","id":5})", "unreadable"},
        {R"({"jsonrpc":"2.0","method":5})", "unreadable"},
    };
    for (const Case& c : cases) EXPECT_EQ(rpc_summary(read_rpc_message(c.line)), c.read_as) << c.line;
}

TEST(McpJsonRpc, AnswersPingAndRefusesEveryOtherRequest) {
    // ping gets an empty result. Any other server request gets error -32601, with its id echoed
    // back in the id's own JSON type.
    EXPECT_EQ(rpc_answer_text({.id = JsonValue("p1"), .method = "ping"}), R"({"jsonrpc":"2.0","id":"p1","result":{}})");
    EXPECT_EQ(rpc_answer_text({.id = JsonValue(12), .method = "roots/list"}),
              R"({"jsonrpc":"2.0","id":12,"error":{"code":-32601,"message":"Method not found"}})");
}

TEST(McpJsonRpc, ErrorsBecomeSentences) {
    // A full stop is added when the message lacks one, and an empty message becomes a sentence
    // naming the code.
    EXPECT_EQ(rpc_error_sentence({.code = -32602, .message = "MCP error -32602: Tool nosuch not found"}),
              "MCP error -32602: Tool nosuch not found.");
    EXPECT_EQ(rpc_error_sentence({.code = 1, .message = "Already a sentence."}), "Already a sentence.");
    EXPECT_EQ(rpc_error_sentence({.code = -32000, .message = ""}), "The server answered with error -32000.");
}

}  // namespace
}  // namespace kelvo
