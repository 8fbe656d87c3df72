// The tool servers of a run, by id: started, asked to run tools, and stopped. Every call blocks
// and is made on a job thread; the pool is safe to use from several at once. The threads that
// watch the servers are the pool's own, not jobs: servers live for the whole run.
#pragma once

#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "http/cancel_handle.h"
#include "json/json.h"
#include "mcp/tool_connection.h"
#include "mcp/tool_list.h"
#include "mcp/tool_result.h"
#include "result.h"
#include "store/tool_server.h"

namespace kelvo {

// The limits the app gives: to start a server (and list its tools), and for one tool call.
inline constexpr std::chrono::milliseconds kToolServerStartLimit{30000};
inline constexpr std::chrono::milliseconds kToolCallLimit{120000};

class ToolServerPool {
public:
    // Told on a thread of the pool; the message is a finished sentence, e.g. "The server ended
    // with status 1: {its last error line}".
    using OnEnd = std::function<void(const std::string& server_id, const std::string& message)>;

    ToolServerPool();
    ~ToolServerPool();
    ToolServerPool(const ToolServerPool&) = delete;
    ToolServerPool& operator=(const ToolServerPool&) = delete;

    // Starts the server (ending a running one of the same id first), initializes it and lists its
    // tools, all within the limit. A failure is a sentence for the status line.
    Result<std::vector<ToolInfo>> start(const ToolServer& server, std::chrono::milliseconds limit,
                                        std::shared_ptr<CancelHandle> cancel);
    // Runs a tool of a started server.
    Result<ToolResult> call(const std::string& server_id, const std::string& tool, const JsonValue& arguments,
                            std::chrono::milliseconds limit, std::shared_ptr<CancelHandle> cancel);
    // Ends the server; nothing is reported. Its error lines stay readable.
    void stop(const std::string& server_id);
    // Ends every server; also done by the destructor.
    void stop_all();

    // True while the server is started (it may have ended by itself since: see on_end).
    bool running(const std::string& server_id) const;
    // The last 200 lines of the server's error output, also after it ended or failed to start.
    std::vector<std::string> error_lines(const std::string& server_id) const;

    // Who is told when a server ends by itself (not when it is stopped).
    void on_end(OnEnd callback);

private:
    struct Reports {
        std::mutex mutex;
        OnEnd callback;
    };

    // Moves the server out of the running ones (keeping it for its error lines) and hands it back.
    std::shared_ptr<ToolConnection> take_running(const std::string& server_id);

    std::shared_ptr<Reports> reports_;  // shared with the connections, which may outlive the pool
    mutable std::mutex mutex_;
    std::map<std::string, std::shared_ptr<ToolConnection>> running_;
    std::map<std::string, std::shared_ptr<ToolConnection>> finished_;  // stopped or failed to start
};

}  // namespace kelvo
