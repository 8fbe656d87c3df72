// A tool server over streamable HTTP: every message is POSTed to the server's address, and the
// answer comes back as one JSON message or as an event stream that carries it. The session id
// the server gives in its answer to `initialize` goes with every later request, with the
// protocol version. Each request runs on a thread of its own, so that a deadline or a cancel
// ends it at once.
#pragma once

#include <memory>
#include <string>

#include "mcp/transport.h"
#include "store/tool_server.h"

namespace kelvo {

class HttpTransport final : public McpTransport {
public:
    // Checks the address; nothing is sent yet.
    static Result<std::unique_ptr<HttpTransport>> start(const ToolServer& server);
    ~HttpTransport() override;

    RpcOutcome request(std::int64_t id, const std::string& text, SteadyDeadline deadline,
                       const std::shared_ptr<CancelHandle>& cancel) override;
    Status notify(const std::string& text, SteadyDeadline deadline) override;
    void mark_ready() override;
    // Stops every request still running and ends the session with a DELETE (waiting at most 2 s).
    void close() override;

    struct State;

private:
    explicit HttpTransport(std::shared_ptr<State> state) : state_(std::move(state)) {}

    std::shared_ptr<State> state_;
};

}  // namespace kelvo
