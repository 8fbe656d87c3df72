// Streamable HTTP against a loopback server of the test's own, which answers with plain
// application/json (as servers may, instead of an event stream) and checks what Kelvo sends.
#include <gtest/gtest.h>

#include "mcp/tool_connection.h"
#include "support/script_server.h"

namespace kelvo {
namespace {

using namespace std::chrono_literals;
using namespace testing;

// Wraps a body in a 200 reply with a JSON content type and an exact Content-Length. Any extra
// headers must each end in CRLF, as the session header below does.
std::string mcp_json_answer(const std::string& body, const std::string& extra_headers = "") {
    return "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\n" + extra_headers +
           "Content-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body;
}

// The answer to initialize, id 1, which every start here expects first.
const std::string kMcpInitialized = R"({"jsonrpc":"2.0","id":1,"result":{"protocolVersion":"2025-06-18","capabilities":{"tools":{}},"serverInfo":{"name":"json","version":"1"}}})";
// A 202 reply with no body, the answer to the initialized notification.
const std::string kMcpAccepted = "HTTP/1.1 202 Accepted\r\nContent-Length: 0\r\n\r\n";

ToolServer mcp_server_at(const ScriptServer& script) {
    ToolServer server;
    server.id = "json";
    server.name = "JSON server";
    server.url = script.url() + "/mcp";
    // The X-Bad value carries CR LF. The expected requests below show it sent with those
    // characters removed, as a single X-Bad line.
    server.headers = {{"Authorization", "Bearer t0ken"}, {"X-Bad", "one\r\nX-Injected: two"}};
    return server;
}

TEST(McpHttpServer, AnswersInPlainJsonAndTheSessionTravelsAlong) {
    // The script plays five replies in order: initialize with a session id, the notification,
    // tools/list, tools/call, and the closing DELETE.
    ScriptServer script(std::vector<ServerScript>{
        {read_request(), send(mcp_json_answer(kMcpInitialized, "Mcp-Session-Id: s-42\r\n"))},
        {read_request(), send(kMcpAccepted)},
        {read_request(),
         send(mcp_json_answer(R"({"jsonrpc":"2.0","id":2,"result":{"tools":[{"name":"echo","inputSchema":{"type":"object"}}]}})"))},
        {read_request(),
         send(mcp_json_answer(R"({"jsonrpc":"2.0","id":3,"result":{"content":[{"type":"text","text":"Echo: hi"}]}})"))},
        {read_request(), send("HTTP/1.1 200 OK\r\nContent-Length: 0\r\n\r\n")},
    });
    ToolConnection server(mcp_server_at(script));
    const Status started = server.start(5s, nullptr);
    ASSERT_TRUE(started.ok()) << started.error();
    const auto tools = server.list_tools(5s, nullptr);
    ASSERT_TRUE(tools.ok()) << tools.error();
    ASSERT_EQ(tools->size(), 1u);
    EXPECT_EQ((*tools)[0].name, "echo");
    const auto said = server.call_tool("echo", JsonValue::object({{"message", "hi"}}), 5s, nullptr);
    ASSERT_TRUE(said.ok()) << said.error();
    EXPECT_EQ(said->text, "Echo: hi");
    // stop sends the DELETE, so the script is waited for only after stop.
    server.stop();
    ASSERT_TRUE(script.wait_until_done());

    const std::vector<std::string> requests = script.requests();
    // Exactly five requests: no retry and nothing extra.
    ASSERT_EQ(requests.size(), 5u);
    const std::string host = "Host: 127.0.0.1:" + std::to_string(script.port()) + "\r\n";
    const std::string common = "Content-Type: application/json\r\nAccept: application/json, text/event-stream\r\n";
    const std::string theirs = "Authorization: Bearer t0ken\r\nX-Bad: oneX-Injected: two\r\n";
    const std::string session = "Mcp-Session-Id: s-42\r\nMCP-Protocol-Version: 2025-06-18\r\n";
    // Builds an expected POST in this order: the fixed headers, then the content and accept
    // headers, then any session headers, then the configured headers, and last the body length.
    // Requests are compared byte for byte, so the order matters.
    const auto post = [&](const std::string& headers, const std::string& body) {
        return "POST /mcp HTTP/1.1\r\n" + host + "User-Agent: kelvo/0.1.1-alpha\r\nConnection: close\r\n" + common +
               headers + theirs + "Content-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body;
    };
    // The first request carries no session headers; the session id only becomes known from its
    // answer.
    EXPECT_EQ(requests[0],
              post("", R"({"jsonrpc":"2.0","id":1,"method":"initialize","params":{"protocolVersion":"2025-06-18",)"
                       R"("capabilities":{},"clientInfo":{"name":"kelvo","version":"0.1.1-alpha"}}})"));
    // From here on, each request sends back the server's session id together with the protocol
    // version from the initialize answer.
    EXPECT_EQ(requests[1], post(session, R"({"jsonrpc":"2.0","method":"notifications/initialized"})"));
    EXPECT_EQ(requests[2], post(session, R"({"jsonrpc":"2.0","id":2,"method":"tools/list"})"));
    // The call's body is not compared here, only that the request carries the session.
    EXPECT_NE(requests[3].find(session), std::string::npos);
    // The session ends with a DELETE.
    EXPECT_EQ(requests[4], "DELETE /mcp HTTP/1.1\r\n" + host +
                               "User-Agent: kelvo/0.1.1-alpha\r\nConnection: close\r\n"
                               "Accept: application/json, text/event-stream\r\n" + session + theirs + "\r\n");
}

TEST(McpHttpServer, FailuresAreSentences) {
    struct Case {
        std::string name;
        std::string answer;
        std::string message;
    };
    // Each case answers the initialize request once and checks the sentence that start reports. An
    // error body is quoted, and an empty body gives the status phrase. A JSON-RPC error message
    // gains a full stop. A stream that ends without the answer says so.
    const std::vector<Case> cases = {
        {"refused", "HTTP/1.1 401 Unauthorized\r\nContent-Length: 27\r\n\r\n{\"error\":\"bad token given\"}",
         "The server answered HTTP 401: {\"error\":\"bad token given\"}"},
        {"no body", "HTTP/1.1 500 Internal Server Error\r\nContent-Length: 0\r\n\r\n",
         "The server answered HTTP 500 (Internal Server Error)."},
        {"JSON-RPC error", mcp_json_answer(R"({"jsonrpc":"2.0","id":1,"error":{"code":-32600,"message":"Unsupported protocol version"}})"),
         "Unsupported protocol version."},
        {"not JSON", mcp_json_answer("<html>hello</html>"),
         "The server's answer is not the JSON-RPC answer that was asked for: <html>hello</html>"},
        {"stream without the answer",
         "HTTP/1.1 200 OK\r\nContent-Type: text/event-stream\r\n\r\n"
         "event: message\ndata: {\"jsonrpc\":\"2.0\",\"method\":\"x\"}\n\n",
         "The server's event stream ended without an answer."},
    };
    for (const Case& c : cases) {
        // A fresh server and connection for each case, each serving a single request.
        ScriptServer script(ServerScript{read_request(), send(c.answer)});
        ToolConnection server(mcp_server_at(script));
        const Status started = server.start(5s, nullptr);
        ASSERT_FALSE(started.ok()) << c.name;
        EXPECT_EQ(started.error(), c.message) << c.name;
    }

    ToolServer nowhere;
    nowhere.name = "Nowhere";
    nowhere.url = "ftp://127.0.0.1/mcp";
    EXPECT_EQ(ToolConnection(nowhere).start(5s, nullptr).error(), "The address of Nowhere must start with http:// or https://.");
}

TEST(McpHttpServer, AServerThatHoldsTheAnswerIsLeftAtTheTimeLimit) {
    // The server reads the request and never answers, so only the time limit can end the start.
    ScriptServer script(ServerScript{read_request(), hold_open()});
    ToolConnection server(mcp_server_at(script));
    const auto before = std::chrono::steady_clock::now();
    EXPECT_EQ(server.start(400ms, nullptr).error(), "The server did not answer within 0.4 s.");
    // The start returns near its 400 ms limit instead of waiting on the open connection.
    EXPECT_LT(std::chrono::steady_clock::now() - before, 2s);
}

}  // namespace
}  // namespace kelvo
