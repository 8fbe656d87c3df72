/*
 * Sends JSON-RPC messages to a tool server over HTTP. Each request runs on a detached worker
 * thread that posts the message and reads either a plain JSON body or an event stream, then hands
 * the outcome to the shared PendingAnswers under its id while the caller waits there. The State
 * sits behind a shared_ptr so workers can keep using it after the transport is gone. The session
 * id from the first response that carries one goes into later requests, and the protocol version
 * header is added only after mark_ready. close stops new work, fails the waiters, cancels the
 * exchanges, waits briefly for the workers and then ends the session with a DELETE.
 */
#include "mcp/http_transport.h"

#include <algorithm>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <set>
#include <thread>

#include "http/general_request.h"
#include "mcp/json_rpc.h"
#include "mcp/sse_events.h"
#include "mcp/stdio_transport.h"
#include "text/ascii.h"
#include "text/utf8.h"

namespace kelvo {
namespace {

// Used both to refuse calls after close and to fail every waiter when close breaks them.
constexpr const char* kHttpStoppedSentence = "The tool server was stopped.";
// How long close waits for the workers to finish before moving on anyway.
constexpr auto kHttpWorkersWait = std::chrono::seconds(5);
constexpr auto kHttpGoodbyeWait = std::chrono::seconds(2);
// The time allowed for answering a request that the server itself sent.
constexpr auto kHttpAnswerWait = std::chrono::seconds(5);
// How many characters of a server's body are quoted in a failure sentence.
constexpr std::size_t kHttpShownBody = 300;

}  // namespace

// Shared by the transport and every worker thread. The mutex guards session, ready, closed,
// workers and exchanges, and `changed` is signalled each time a worker finishes.
struct HttpTransport::State {
    std::string url;
    NamedValues headers;
    std::shared_ptr<PendingAnswers> pending = PendingAnswers::make();

    std::mutex mutex;
    std::condition_variable changed;
    std::optional<std::string> session;
    bool ready = false;
    bool closed = false;
    int workers = 0;
    // The cancel handles of the exchanges in flight, so that close can cancel them.
    std::set<std::shared_ptr<CancelHandle>> exchanges;
};

namespace {

using HttpState = HttpTransport::State;

GeneralRequest http_message_request(HttpState& state, std::string method, std::optional<std::string> body,
                                    SteadyDeadline deadline) {
    GeneralRequest request;
    request.method = std::move(method);
    request.url = state.url;
    if (body) request.headers.emplace_back("Content-Type", "application/json");
    request.headers.emplace_back("Accept", "application/json, text/event-stream");
    {
        // Workers may store the session at the same time, so it and `ready` are read under the
        // lock.
        const std::lock_guard<std::mutex> lock(state.mutex);
        if (state.session) request.headers.emplace_back("Mcp-Session-Id", *state.session);
        if (state.ready) request.headers.emplace_back("MCP-Protocol-Version", kMcpProtocolVersion);
    }
    for (const auto& header : state.headers) request.headers.push_back(header);
    request.body = std::move(body);
    // The deadline is kept by the waiting side; the idle timeout only has to outlast it.
    const auto left = std::chrono::duration_cast<std::chrono::seconds>(deadline - std::chrono::steady_clock::now());
    // The seconds left are truncated, then 2 is added and the sum is clamped to 1..86400: 10.4 s
    // left gives 12, a deadline 5 s in the past gives 1, and a deadline of now gives 2.
    request.timeout_seconds = static_cast<std::uint32_t>(std::clamp<long long>(left.count() + 2, 1, 86400));
    return request;
}

// "The server answered HTTP 400: {the body's first line}", for a status that is not a success.
std::string http_status_sentence(GeneralResponse& response, bool has_session) {
    // A 404 is read as a lost session only when a session id was sent with the request.
    if (response.status == 404 && has_session) {
        return "The server no longer knows this session (HTTP 404). Start the tool server again.";
    }
    std::string sentence = "The server answered HTTP " + std::to_string(response.status);
    std::string said;
    // At most 4096 bytes are read; only their first line is quoted, trimmed and cut to
    // kHttpShownBody characters. Without one, the reason phrase is used instead, as in "HTTP 500
    // (Internal Server Error)." or plain "HTTP 500.".
    if (auto body = response.body.read_up_to(4096)) {
        const std::string_view text = *body;
        said = std::string(trim_white_space(text.substr(0, text.find('\n'))));
        said = to_valid_utf8(first_characters(said, kHttpShownBody));
    }
    if (said.empty()) return sentence + (response.reason.empty() ? "." : " (" + response.reason + ").");
    return sentence + ": " + said;
}

RpcOutcome http_outcome(RpcResponse& response) {
    if (auto* error = std::get_if<RpcError>(&response.outcome)) {
        // A JSON-RPC error becomes a Refused failure; request uses that kind to tell a server's
        // answer apart from a broken exchange.
        return RpcFailure{RpcFailure::Kind::Refused, rpc_error_sentence(*error)};
    }
    return std::move(std::get<JsonValue>(response.outcome));
}

void http_answer_server(HttpState& state, const RpcServerRequest& request) {
    // Runs on the worker that is reading the stream, so that reading waits until the answer is
    // posted. The answer gets its own short deadline and no cancel handle, and its reply is read
    // and discarded.
    GeneralRequest answer = http_message_request(state, "POST", rpc_answer_text(request),
                                                 std::chrono::steady_clock::now() + kHttpAnswerWait);
    auto sent = send_general_request(answer, nullptr);
    if (sent) sent->body.read_up_to(65536);
}

// One message from the server: the answer to request `id` is handed back; answers to other
// requests go to their waiters, requests from the server are answered, the rest is dropped.
std::optional<RpcOutcome> http_take_message(HttpState& state, std::string_view text, std::int64_t id) {
    RpcMessage message = read_rpc_message(text);
    if (auto* response = std::get_if<RpcResponse>(&message)) {
        // A response whose id is not this exchange's is handed to its own waiter, and a response
        // with no id is dropped.
        if (response->id == id) return http_outcome(*response);
        if (response->id) state.pending->deliver(*response->id, http_outcome(*response));
    } else if (auto* request = std::get_if<RpcServerRequest>(&message)) {
        http_answer_server(state, *request);
    }
    return std::nullopt;
}

RpcOutcome http_broken(std::string message) { return RpcFailure{RpcFailure::Kind::Broken, std::move(message)}; }

RpcOutcome http_read_answer(HttpState& state, GeneralResponse& response, std::int64_t id) {
    bool has_session = false;
    {
        const std::lock_guard<std::mutex> lock(state.mutex);
        // has_session records whether a session was known before this response, so a 404 on the
        // very first exchange is not reported as a lost session.
        has_session = state.session.has_value();
        if (!state.session) {
            if (const auto session = response.header("mcp-session-id"); session && !session->empty()) {
                state.session = std::string(*session);
            }
        }
    }
    if (response.status < 200 || response.status > 299) return http_broken(http_status_sentence(response, has_session));
    // A 202 or 204 carries no body, so no answer can follow.
    if (response.status == 202 || response.status == 204) {
        return http_broken("The server took the request but sent no answer.");
    }
    const std::string type = ascii_lower(response.header("content-type").value_or(""));
    if (type.starts_with("text/event-stream")) {
        SseEvents events(kMaxMessageLine);
        char buffer[16384];
        // The stream is read in 16 KiB pieces. A read of 0 bytes means the end, and finish then
        // releases the last event; messages are handled in stream order until the one for `id`
        // turns up.
        for (;;) {
            auto got = response.body.read(buffer, sizeof buffer);
            if (!got) return http_broken(got.error());
            std::vector<std::string> done =
                *got == 0 ? events.finish() : events.feed(std::string_view(buffer, *got));
            for (const std::string& data : done) {
                if (std::optional<RpcOutcome> outcome = http_take_message(state, data, id)) return std::move(*outcome);
            }
            if (*got == 0) break;
        }
        // Events dropped for their length are reported ahead of the plain missing-answer sentence.
        if (events.dropped() > 0) return http_broken("The server sent a message longer than 16 MiB.");
        return http_broken("The server's event stream ended without an answer.");
    }
    // One byte beyond the limit is asked for so that a body over the limit can be told apart from
    // one exactly at it.
    auto body = response.body.read_up_to(kMaxMessageLine + 1);
    if (!body) return http_broken(body.error());
    if (body->size() > kMaxMessageLine) return http_broken("The server sent a message longer than 16 MiB.");
    if (std::optional<RpcOutcome> outcome = http_take_message(state, *body, id)) return std::move(*outcome);
    // A body that parsed as no answer is either blank or quoted, cut to kHttpShownBody characters.
    if (trim_white_space(*body).empty()) return http_broken("The server sent an empty answer.");
    const std::string shown = to_valid_utf8(first_characters(trim_white_space(*body), kHttpShownBody));
    return http_broken("The server's answer is not the JSON-RPC answer that was asked for: " + shown);
}

// Always delivers an outcome for `id`, then drops out of the worker count and the exchange set
// under the lock. The notification lets close's wait finish. Holding `state` by shared_ptr keeps
// it alive after the transport is destroyed.
void http_exchange(std::shared_ptr<HttpState> state, std::string text, std::int64_t id, SteadyDeadline deadline,
                   std::shared_ptr<CancelHandle> exchange) {
    GeneralRequest request = http_message_request(*state, "POST", std::move(text), deadline);
    auto response = send_general_request(request, exchange);
    RpcOutcome outcome = response ? http_read_answer(*state, *response, id) : http_broken(response.error());
    state->pending->deliver(id, std::move(outcome));
    {
        const std::lock_guard<std::mutex> lock(state->mutex);
        --state->workers;
        state->exchanges.erase(exchange);
    }
    state->changed.notify_all();
}

}  // namespace

Result<std::unique_ptr<HttpTransport>> HttpTransport::start(const ToolServer& server) {
    const std::string_view url = trim_white_space(server.url);
    const std::string scheme = ascii_lower(url.substr(0, url.find("://")));
    if (url.find("://") == std::string_view::npos || (scheme != "http" && scheme != "https")) {
        return fail("The address of " + server.name + " must start with http:// or https://.");
    }
    auto state = std::make_shared<State>();
    state->url = std::string(url);
    state->headers = server.headers;
    return std::unique_ptr<HttpTransport>(new HttpTransport(std::move(state)));
}

HttpTransport::~HttpTransport() { close(); }

RpcOutcome HttpTransport::request(std::int64_t id, const std::string& text, SteadyDeadline deadline,
                                  const std::shared_ptr<CancelHandle>& cancel) {
    // A request that is already cancelled returns at once, before an id is expected or a thread
    // started.
    if (cancel && cancel->is_cancelled()) return RpcFailure{RpcFailure::Kind::Cancelled, ""};
    auto exchange = std::make_shared<CancelHandle>();
    // The id is registered before a worker exists that could deliver to it.
    state_->pending->expect(id);
    {
        const std::lock_guard<std::mutex> lock(state_->mutex);
        // closed is checked under the same lock that adds the worker and the exchange, so close's
        // snapshot either holds this exchange or this call sees closed.
        if (state_->closed) {
            state_->pending->forget(id);
            return http_broken(kHttpStoppedSentence);
        }
        ++state_->workers;
        state_->exchanges.insert(exchange);
    }
    try {
        std::thread(http_exchange, state_, text, id, deadline, exchange).detach();
    } catch (const std::system_error&) {
        const std::lock_guard<std::mutex> lock(state_->mutex);
        --state_->workers;
        state_->exchanges.erase(exchange);
        state_->pending->forget(id);
        return http_broken("Kelvo could not start a thread for the request.");
    }
    RpcOutcome outcome = state_->pending->wait(id, deadline, cancel);
    // On a timeout, a cancel or a broken exchange the HTTP exchange is cancelled so the worker
    // stops; a Refused failure is an answer that already arrived, so nothing is cancelled.
    if (!outcome.ok() && outcome.failure().kind != RpcFailure::Kind::Refused) exchange->cancel();
    return outcome;
}

// Runs on the calling thread and is tracked in neither workers nor exchanges; a successful reply
// body is read, up to 64 KiB, and discarded.
Status HttpTransport::notify(const std::string& text, SteadyDeadline deadline) {
    {
        const std::lock_guard<std::mutex> lock(state_->mutex);
        if (state_->closed) return fail(kHttpStoppedSentence);
    }
    auto response = send_general_request(http_message_request(*state_, "POST", text, deadline), nullptr);
    if (!response) return fail(response.error());
    if (response->status < 200 || response->status > 299) {
        bool has_session = false;
        {
            const std::lock_guard<std::mutex> lock(state_->mutex);
            has_session = state_->session.has_value();
        }
        return fail(http_status_sentence(*response, has_session));
    }
    response->body.read_up_to(65536);
    return {};
}

// Requests built from now on carry the MCP-Protocol-Version header.
void HttpTransport::mark_ready() {
    const std::lock_guard<std::mutex> lock(state_->mutex);
    state_->ready = true;
}

void HttpTransport::close() {
    std::set<std::shared_ptr<CancelHandle>> exchanges;
    std::optional<std::string> session;
    {
        const std::lock_guard<std::mutex> lock(state_->mutex);
        // The closed flag makes a second call, including the one from the destructor, return at
        // once.
        if (state_->closed) return;
        state_->closed = true;
        exchanges = state_->exchanges;
        session = state_->session;
    }
    // Waiters are failed first so callers return, then the snapshot of exchanges is cancelled
    // outside the lock.
    state_->pending->break_all(kHttpStoppedSentence);
    for (const auto& exchange : exchanges) exchange->cancel();
    {
        std::unique_lock<std::mutex> lock(state_->mutex);
        // The wait ends when the workers reach zero or after kHttpWorkersWait, whichever comes
        // first.
        state_->changed.wait_for(lock, kHttpWorkersWait, [&] { return state_->workers == 0; });
    }
    if (session) {
        // The deadline of now gives a 2-second timeout, which the next line replaces with
        // kHttpGoodbyeWait.
        GeneralRequest goodbye = http_message_request(*state_, "DELETE", std::nullopt, std::chrono::steady_clock::now());
        goodbye.timeout_seconds = static_cast<std::uint32_t>(kHttpGoodbyeWait.count());
        auto answered = send_general_request(goodbye, nullptr);
        if (answered) answered->body.read_up_to(65536);
    }
}

}  // namespace kelvo
