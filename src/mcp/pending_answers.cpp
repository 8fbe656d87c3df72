/*
 * Keeps one slot per expected request id, empty until an answer or a failure fills it, and one
 * broken message for the whole server. A single mutex guards both, and one condition variable
 * wakes every waiter on any change. Senders call expect before sending and then wait; the reading
 * side calls deliver, fail_waiting or break_all; a cancel wakes the waiters through a PendingWake
 * registered for the length of wait.
 */
#include "mcp/pending_answers.h"

#include <utility>

namespace kelvo {
namespace {

// It holds only a weak pointer, so a cancel handle that outlives the answers does nothing on
// abort.
class PendingWake final : public CancelTarget {
public:
    explicit PendingWake(std::weak_ptr<PendingAnswers> answers) : answers_(std::move(answers)) {}
    void abort() override {
        if (const std::shared_ptr<PendingAnswers> answers = answers_.lock()) answers->wake();
    }

private:
    std::weak_ptr<PendingAnswers> answers_;
};

}  // namespace

std::shared_ptr<PendingAnswers> PendingAnswers::make() {
    return std::shared_ptr<PendingAnswers>(new PendingAnswers());
}

void PendingAnswers::expect(std::int64_t id) {
    const std::lock_guard<std::mutex> lock(mutex_);
    // This resets an existing slot too, so a reused id starts out empty.
    slots_[id] = std::nullopt;
}

bool PendingAnswers::deliver(std::int64_t id, RpcOutcome outcome) {
    {
        const std::lock_guard<std::mutex> lock(mutex_);
        const auto slot = slots_.find(id);
        // Only the first answer counts: an unknown id, one already given up, or one already
        // answered returns false.
        if (slot == slots_.end() || slot->second) return false;
        slot->second = std::move(outcome);
    }
    changed_.notify_all();
    return true;
}

void PendingAnswers::fail_waiting(const std::string& message) {
    {
        const std::lock_guard<std::mutex> lock(mutex_);
        for (auto& [id, slot] : slots_) {
            if (!slot) slot = RpcOutcome(RpcFailure{RpcFailure::Kind::Broken, message});
        }
    }
    changed_.notify_all();
}

void PendingAnswers::break_all(const std::string& message) {
    {
        const std::lock_guard<std::mutex> lock(mutex_);
        // The first message is kept; later ones do not replace it.
        if (!broken_) broken_ = message;
    }
    changed_.notify_all();
}

std::optional<std::string> PendingAnswers::broken() const {
    const std::lock_guard<std::mutex> lock(mutex_);
    return broken_;
}

std::optional<std::string> PendingAnswers::wait_broken(SteadyDeadline deadline) {
    std::unique_lock<std::mutex> lock(mutex_);
    changed_.wait_until(lock, deadline, [&] { return broken_.has_value(); });
    return broken_;
}

void PendingAnswers::forget(std::int64_t id) {
    const std::lock_guard<std::mutex> lock(mutex_);
    slots_.erase(id);
}

void PendingAnswers::wake() {
    { const std::lock_guard<std::mutex> lock(mutex_); }
    // Locking and unlocking first means a waiter that has checked its cancel flag but not yet
    // begun to wait still holds the mutex, so this notify cannot arrive before it waits.
    changed_.notify_all();
}

RpcOutcome PendingAnswers::wait(std::int64_t id, SteadyDeadline deadline, const std::shared_ptr<CancelHandle>& cancel) {
    CancelRegistration registration;
    if (cancel) registration = CancelRegistration(cancel, cancel->register_target(std::make_unique<PendingWake>(weak_from_this())));
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
        const auto slot = slots_.find(id);
        if (slot != slots_.end() && slot->second) {
            RpcOutcome outcome = std::move(*slot->second);
            slots_.erase(slot);
            return outcome;
        }
        const auto give_up = [&](RpcFailure failure) {
            slots_.erase(id);
            return RpcOutcome(std::move(failure));
        };
        // A delivered answer is taken before cancel, break or deadline are looked at; give_up
        // erases the slot so that a late deliver returns false.
        if (cancel && cancel->is_cancelled()) return give_up({RpcFailure::Kind::Cancelled, ""});
        if (broken_) return give_up({RpcFailure::Kind::Broken, *broken_});
        if (std::chrono::steady_clock::now() >= deadline) return give_up({RpcFailure::Kind::TimedOut, ""});
        // There is no predicate; the loop checks everything again after any wake, spurious or not.
        changed_.wait_until(lock, deadline);
    }
}

}  // namespace kelvo
