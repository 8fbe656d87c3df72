// A connected tool server: started (a program, or a session with an HTTP endpoint), initialized,
// and then asked for its tools and to run them. Every call blocks and is meant for a job thread;
// several threads may use one connection at once (answers are matched by id).
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "http/cancel_handle.h"
#include "json/json.h"
#include "mcp/tool_list.h"
#include "mcp/tool_result.h"
#include "mcp/transport.h"
#include "result.h"
#include "store/tool_server.h"

namespace kelvo {

// A tool list of more pages than this is taken for a server that repeats itself.
inline constexpr int kMaxToolListPages = 1000;

// "30 s", "0.5 s": a time limit as the messages name it.
std::string limit_text(std::chrono::milliseconds limit);

class ToolConnection {
public:
    // on_end is told (on a thread of the connection) when the server ends by itself after a
    // successful start; nothing is told when it is stopped.
    explicit ToolConnection(ToolServer server, OnServerEnd on_end = {});
    ~ToolConnection();
    ToolConnection(const ToolConnection&) = delete;
    ToolConnection& operator=(const ToolConnection&) = delete;

    // Starts the server and initializes it: `initialize`, then `notifications/initialized`.
    // Failures are the user's sentences: "Could not start mcp-server-x: no such program.", "The
    // server did not answer within 30 s.", "Stopped.", "The server ended with status 1 before it
    // was ready: {its last error line}". After a failure the server is stopped; its error lines
    // stay readable. Called once, before any other call.
    Status start(std::chrono::milliseconds limit, std::shared_ptr<CancelHandle> cancel);

    // Every page of the list, following nextCursor.
    Result<std::vector<ToolInfo>> list_tools(std::chrono::milliseconds limit, std::shared_ptr<CancelHandle> cancel);
    // The same within a deadline already running (the start's).
    Result<std::vector<ToolInfo>> list_tools_until(SteadyDeadline deadline, std::chrono::milliseconds limit,
                                                   std::shared_ptr<CancelHandle> cancel);

    // Runs one tool. A tool that reports a failure of its own is a ToolResult with is_error set;
    // the failures here are those of the call: "The tool did not answer within 120 s.",
    // "Stopped.", the server's JSON-RPC error, the server's end. A call that runs out of time or
    // is cancelled is cancelled at the server too (notifications/cancelled).
    Result<ToolResult> call_tool(const std::string& name, const JsonValue& arguments, std::chrono::milliseconds limit,
                                 std::shared_ptr<CancelHandle> cancel);

    const ToolServer& server() const { return server_; }
    std::vector<std::string> error_lines() const;

    // Ends the server (for a program: SIGTERM to its group, SIGKILL after 2 s). Calls still
    // waiting fail. Nothing is reported. Safe to call more than once.
    void stop();

private:
    enum class Waiting { Server, Tool };

    // Sends one request and waits for its result; failures worded for the user.
    Result<JsonValue> ask(const std::string& method, const std::optional<JsonValue>& params, SteadyDeadline deadline,
                          std::chrono::milliseconds limit, const std::shared_ptr<CancelHandle>& cancel, Waiting who,
                          bool cancel_at_server);

    ToolServer server_;
    OnServerEnd on_end_;
    std::shared_ptr<McpTransport> transport_;
    std::atomic<std::int64_t> next_id_{1};
};

}  // namespace kelvo
