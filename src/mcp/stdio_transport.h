// A local tool server: a program started in a process group of its own, one JSON-RPC message a
// line on its standard input and output. Its error output (and any line on its output that is
// not a message) is kept in an error tail. When it ends by itself after it was ready, that is
// reported; closing ends it and everything it started: SIGTERM to the group, SIGKILL after 2 s.
#pragma once

#include <chrono>
#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "mcp/transport.h"
#include "store/tool_server.h"

namespace kelvo {

// The longest message line a server may write; a longer one is dropped.
inline constexpr std::size_t kMaxMessageLine = 16 * 1024 * 1024;
// How long a closed server has between SIGTERM and SIGKILL.
inline constexpr std::chrono::milliseconds kServerEndGrace{2000};

class StdioTransport final : public McpTransport {
public:
    // Starts the server's command (the program looked for on PATH as execvp would), with this
    // program's environment and the server's env on top of it. A failure is the user's sentence,
    // e.g. "Could not start mcp-server-x: no such program."
    static Result<std::unique_ptr<StdioTransport>> start(const ToolServer& server, OnServerEnd on_end);
    ~StdioTransport() override;

    RpcOutcome request(std::int64_t id, const std::string& text, SteadyDeadline deadline,
                       const std::shared_ptr<CancelHandle>& cancel) override;
    Status notify(const std::string& text, SteadyDeadline deadline) override;
    void mark_ready() override;
    std::string failure_note() const override;
    std::vector<std::string> error_lines() const override;
    void close() override;

    struct State;

private:
    explicit StdioTransport(std::shared_ptr<State> state) : state_(std::move(state)) {}

    std::shared_ptr<State> state_;
};

// How a server's process ended, as the start of a sentence: "The server ended with status 1",
// "The server was stopped by signal 9 (Killed)". wait_status is waitpid's.
std::string server_end_words(int wait_status);

}  // namespace kelvo
