// The way messages travel to and from one tool server: over a program's standard input and
// output, or over streamable HTTP. Every member may be called from several threads at once.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "http/cancel_handle.h"
#include "mcp/pending_answers.h"
#include "result.h"

namespace kelvo {

// Called once, on a thread of the transport, when the server ended by itself after it was ready
// (see McpTransport::mark_ready); the message is a finished sentence.
using OnServerEnd = std::function<void(const std::string& message)>;

class McpTransport {
public:
    virtual ~McpTransport() = default;

    // Sends the request text (whose id is `id`) and waits for its answer until the deadline or a
    // cancel. A TimedOut or Cancelled failure carries no message: the caller words it.
    virtual RpcOutcome request(std::int64_t id, const std::string& text, SteadyDeadline deadline,
                               const std::shared_ptr<CancelHandle>& cancel) = 0;
    // Sends a notification, waiting for nothing but its delivery.
    virtual Status notify(const std::string& text, SteadyDeadline deadline) = 0;

    // The server answered `initialize`: from now on an end of its own is reported, not a failed start.
    virtual void mark_ready() = 0;
    // A sentence to add to a failure of this server ("" when there is nothing to add).
    virtual std::string failure_note() const { return {}; }
    // The last lines of the server's error output.
    virtual std::vector<std::string> error_lines() const { return {}; }

    // Ends the exchange (and the server, for a program); requests still waiting fail. Nothing is
    // reported. Safe to call more than once.
    virtual void close() = 0;
};

}  // namespace kelvo
