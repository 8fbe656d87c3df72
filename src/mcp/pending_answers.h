// The requests of one tool server that wait for their answers, matched by id. A transport's
// reading side delivers answers; the threads that sent the requests wait here, each until its
// answer, its deadline, its cancel or the end of the server.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "http/cancel_handle.h"
#include "json/json.h"
#include "result.h"

namespace kelvo {

struct RpcFailure {
    enum class Kind {
        TimedOut,   // the deadline passed (the message is left for the caller to word)
        Cancelled,  // the cancel handle was cancelled (likewise)
        Refused,    // the server answered with a JSON-RPC error: its message
        Broken,     // the server ended, or the exchange failed: what happened
    };
    Kind kind = Kind::Broken;
    std::string message;
};

using RpcOutcome = Result<JsonValue, RpcFailure>;
using SteadyDeadline = std::chrono::steady_clock::time_point;

class PendingAnswers : public std::enable_shared_from_this<PendingAnswers> {
public:
    // Made shared only: a cancel handle keeps a weak reference to wake the waiters.
    static std::shared_ptr<PendingAnswers> make();

    // Notes a request before it is sent, so that an answer arriving at once is kept.
    void expect(std::int64_t id);
    // Hands the answer to its waiter; false when no request of that id waits (any more).
    bool deliver(std::int64_t id, RpcOutcome outcome);
    // Fails every request now waiting with this message (Broken); later ones are not affected.
    void fail_waiting(const std::string& message);
    // Fails every request now waiting and every later one: the server is gone.
    void break_all(const std::string& message);
    std::optional<std::string> broken() const;
    // The same, waiting for it until the deadline.
    std::optional<std::string> wait_broken(SteadyDeadline deadline);
    // Drops a request nobody will wait for (its sending failed).
    void forget(std::int64_t id);

    // Waits for the answer to a request noted with expect, and forgets it.
    RpcOutcome wait(std::int64_t id, SteadyDeadline deadline, const std::shared_ptr<CancelHandle>& cancel);

    // Wakes every waiter to look at its cancel handle again.
    void wake();

private:
    PendingAnswers() = default;

    mutable std::mutex mutex_;
    std::condition_variable changed_;
    std::map<std::int64_t, std::optional<RpcOutcome>> slots_;
    std::optional<std::string> broken_;
};

}  // namespace kelvo
