/*
 * Keeps at most one abortable target per handle under a mutex. Each registration gets a rising
 * ticket, so a late withdraw cannot release a newer target. cancel sets the flag and aborts
 * whatever is held; a target registered after that is aborted at once.
 */
#include "http/cancel_handle.h"

namespace kelvo {

std::uint64_t CancelHandle::register_target(std::unique_ptr<CancelTarget> target) {
    // Declared before the lock, so the old target is destroyed only after the mutex is released.
    std::unique_ptr<CancelTarget> released;
    std::unique_lock lock(mutex_);
    const std::uint64_t ticket = next_ticket_++;
    // Checked under the mutex while cancel sets the flag before locking: either this sees the
    // flag, or cancel finds the target in the slot.
    if (is_cancelled()) {
        lock.unlock();
        if (target) target->abort();
        return ticket;
    }
    released = std::move(slot_);
    slot_ = std::move(target);
    slot_ticket_ = ticket;
    lock.unlock();
    return ticket;
}

void CancelHandle::withdraw(std::uint64_t ticket) {
    std::unique_ptr<CancelTarget> released;
    std::lock_guard lock(mutex_);
    if (slot_ && slot_ticket_ == ticket) {
        released = std::move(slot_);
        slot_ticket_ = 0;
    }
}

void CancelHandle::cancel() {
    cancelled_.store(true);
    std::unique_ptr<CancelTarget> target;
    {
        std::lock_guard lock(mutex_);
        target = std::move(slot_);
        slot_ticket_ = 0;
    }
    // abort runs outside the lock, so a slow abort never blocks register_target or withdraw.
    if (target) target->abort();
}

CancelRegistration& CancelRegistration::operator=(CancelRegistration&& other) noexcept {
    if (this != &other) {
        if (handle_) handle_->withdraw(ticket_);
        handle_ = std::move(other.handle_);
        ticket_ = other.ticket_;
    }
    return *this;
}

CancelRegistration::~CancelRegistration() {
    if (handle_) handle_->withdraw(ticket_);
}

}  // namespace kelvo
