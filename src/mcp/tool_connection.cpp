/*
 * Connects to a tool server and talks JSON-RPC with it through a transport picked by the server's
 * kind: a local program over stdio, or an HTTP session. start makes the transport, sends
 * initialize, marks it ready and then sends notifications/initialized; list_tools and call_tool
 * afterwards both go through ask. ask numbers each request from a shared atomic counter and turns
 * every transport failure into a sentence for the user. A request that runs out of time or is
 * cancelled may be followed by a cancellation notice to the server. stop closes the transport, and
 * the destructor calls stop.
 */
#include "mcp/tool_connection.h"

#include <cstdio>
#include <set>

#include "mcp/http_transport.h"
#include "mcp/json_rpc.h"
#include "mcp/stdio_transport.h"
#include "product.h"

namespace kelvo {
namespace {

constexpr const char* kConnectionStopped = "Stopped.";
constexpr const char* kConnectionNotStarted = "The tool server is not running.";
constexpr auto kCancelNoticeWait = std::chrono::seconds(2);

JsonValue connection_initialize_params() {
    return JsonValue::object({{"protocolVersion", kMcpProtocolVersion},
                              {"capabilities", JsonValue::object()},
                              {"clientInfo", JsonValue::object({{"name", kCommandName}, {"version", kLongVersion}})}});
}

}  // namespace

// Whole seconds are shown without decimals. Any other limit is printed with three decimals and its
// trailing zeros dropped: 500 ms gives "0.500", then "0.5 s"; 1250 ms gives "1.25 s". Because ms
// is not a multiple of 1000, some decimal is nonzero, so the loop always stops before the point.
std::string limit_text(std::chrono::milliseconds limit) {
    const long long ms = limit.count();
    if (ms % 1000 == 0) return std::to_string(ms / 1000) + " s";
    char text[32];
    std::snprintf(text, sizeof text, "%.3f", static_cast<double>(ms) / 1000.0);
    std::string shown = text;
    while (shown.back() == '0') shown.pop_back();
    return shown + " s";
}

ToolConnection::ToolConnection(ToolServer server, OnServerEnd on_end)
    : server_(std::move(server)), on_end_(std::move(on_end)) {}

ToolConnection::~ToolConnection() { stop(); }

Status ToolConnection::start(std::chrono::milliseconds limit, std::shared_ptr<CancelHandle> cancel) {
    // One deadline covers both initialize and the initialized notice, so the whole start fits
    // within limit.
    const SteadyDeadline deadline = std::chrono::steady_clock::now() + limit;
    // A cancel that is already set stops the start before any process or session is made.
    if (cancel && cancel->is_cancelled()) return fail(kConnectionStopped);
    if (server_.local()) {
        auto made = StdioTransport::start(server_, on_end_);
        if (!made) return fail(made.error());
        transport_ = std::move(*made);
    } else {
        auto made = HttpTransport::start(server_);
        if (!made) return fail(made.error());
        transport_ = std::move(*made);
    }
    // cancel_at_server is false here, so a timeout or a stop during initialize sends no
    // notifications/cancelled; the failure only closes the transport.
    auto answer = ask("initialize", connection_initialize_params(), deadline, limit, cancel, Waiting::Server, false);
    if (!answer) {
        // The transport is closed but kept, so error_lines can still read what the server wrote
        // before it failed.
        transport_->close();
        return fail(answer.error());
    }
    // For a local server, an end by itself after this point is reported through on_end.
    transport_->mark_ready();
    const Status told = transport_->notify(rpc_notification_text("notifications/initialized"), deadline);
    if (!told) {
        transport_->close();
        return told;
    }
    return {};
}

Result<JsonValue> ToolConnection::ask(const std::string& method, const std::optional<JsonValue>& params,
                                      SteadyDeadline deadline, std::chrono::milliseconds limit,
                                      const std::shared_ptr<CancelHandle>& cancel, Waiting who, bool cancel_at_server) {
    if (!transport_) return fail(kConnectionNotStarted);
    // fetch_add gives every caller on every thread its own id, counting from 1, so each answer can
    // be matched to its request.
    const std::int64_t id = next_id_.fetch_add(1);
    RpcOutcome outcome = transport_->request(id, rpc_request_text(id, method, params), deadline, cancel);
    if (outcome) return std::move(outcome).value();
    const RpcFailure& failure = outcome.failure();
    // Refused and Broken failures already carry the user's sentence and are returned as they are;
    // only a timeout or a cancel goes on to the notice below.
    switch (failure.kind) {
        case RpcFailure::Kind::Refused:
        case RpcFailure::Kind::Broken: return fail(failure.message);
        case RpcFailure::Kind::TimedOut:
        case RpcFailure::Kind::Cancelled: break;
    }
    // The notice gets a fresh 2 s window of its own, because the request's deadline may already be
    // past. Its Status is ignored, so the failure reported is still the timeout or the stop.
    if (cancel_at_server) {
        const JsonValue params = JsonValue::object(
            {{"requestId", id},
             {"reason", failure.kind == RpcFailure::Kind::Cancelled ? "Stopped by the user." : "Out of time."}});
        transport_->notify(rpc_notification_text("notifications/cancelled", params),
                           std::chrono::steady_clock::now() + kCancelNoticeWait);
    }
    if (failure.kind == RpcFailure::Kind::Cancelled) return fail(kConnectionStopped);
    const std::string waited_for = who == Waiting::Tool ? "The tool" : "The server";
    // For example, a tool with a 30000 ms limit gives "The tool did not answer within 30 s.",
    // followed by the transport's failure note.
    return fail(waited_for + " did not answer within " + limit_text(limit) + "." + transport_->failure_note());
}

Result<std::vector<ToolInfo>> ToolConnection::list_tools(std::chrono::milliseconds limit,
                                                         std::shared_ptr<CancelHandle> cancel) {
    return list_tools_until(std::chrono::steady_clock::now() + limit, limit, std::move(cancel));
}

Result<std::vector<ToolInfo>> ToolConnection::list_tools_until(SteadyDeadline deadline, std::chrono::milliseconds limit,
                                                               std::shared_ptr<CancelHandle> cancel) {
    std::vector<ToolInfo> tools;
    // cursors_seen catches a server that sends back a cursor it has already given.
    // kMaxToolListPages stops a server that keeps making new cursors forever. All pages share the
    // one deadline.
    std::set<std::string> cursors_seen;
    std::optional<std::string> cursor;
    for (int page = 0; page < kMaxToolListPages; ++page) {
        std::optional<JsonValue> params;
        if (cursor) params = JsonValue::object({{"cursor", *cursor}});
        auto answer = ask("tools/list", params, deadline, limit, cancel, Waiting::Server, true);
        if (!answer) return answer.failure();
        auto read = read_tool_list_page(*answer);
        if (!read) return read.failure();
        for (ToolInfo& tool : read->tools) tools.push_back(std::move(tool));
        // With no next cursor this is the last page, and the tools gathered from every page are
        // returned.
        if (!read->next_cursor) return tools;
        if (!cursors_seen.insert(*read->next_cursor).second) {
            return fail("The server's list of tools does not end: it gives the same page again.");
        }
        cursor = std::move(read->next_cursor);
    }
    return fail("The server's list of tools does not end: it has more than " + std::to_string(kMaxToolListPages) +
                " pages.");
}

Result<ToolResult> ToolConnection::call_tool(const std::string& name, const JsonValue& arguments,
                                             std::chrono::milliseconds limit, std::shared_ptr<CancelHandle> cancel) {
    const JsonValue params = JsonValue::object(
        {{"name", name}, {"arguments", arguments.is_object() ? arguments : JsonValue::object()}});
    // Each call's deadline starts when the call is made.
    auto answer = ask("tools/call", params, std::chrono::steady_clock::now() + limit, limit, cancel, Waiting::Tool, true);
    if (!answer) return answer.failure();
    return read_tool_result(*answer);
}

std::vector<std::string> ToolConnection::error_lines() const {
    // Before start there is no transport, so the list is empty.
    return transport_ ? transport_->error_lines() : std::vector<std::string>();
}

void ToolConnection::stop() {
    // Before start there is nothing to close.
    if (transport_) transport_->close();
}

}  // namespace kelvo
