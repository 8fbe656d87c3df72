// The stop switch of one request, shared by the thread that runs it and the main thread.
// A cancel must end a request that is blocked in the operating system, so the handle holds the
// thing that can be aborted from outside: a duplicate of the connected socket, or the running
// curl process.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>

namespace kelvo {

// Something a cancel can stop from another thread. Destroying it releases it without stopping
// anything (a socket duplicate is closed, a process reference dropped).
class CancelTarget {
public:
    virtual ~CancelTarget() = default;
    // Makes the request's blocked read or write fail now. Called at most once, on any thread.
    virtual void abort() = 0;
};

class CancelHandle {
public:
    CancelHandle() = default;
    CancelHandle(const CancelHandle&) = delete;
    CancelHandle& operator=(const CancelHandle&) = delete;

    // Once true, true for good.
    bool is_cancelled() const { return cancelled_.load(); }

    // Puts target in the slot, releasing what was there; when the handle is already cancelled
    // the target is aborted at once instead. Returns a ticket for withdraw().
    std::uint64_t register_target(std::unique_ptr<CancelTarget> target);

    // Releases the target registered under ticket, if it is still the one in the slot; used when
    // the exchange ends so that the slot holds nothing stale.
    void withdraw(std::uint64_t ticket);

    // Sets the flag and aborts whatever is registered.
    void cancel();

private:
    std::atomic<bool> cancelled_{false};
    std::mutex mutex_;
    std::unique_ptr<CancelTarget> slot_;
    std::uint64_t slot_ticket_ = 0;
    std::uint64_t next_ticket_ = 1;
};

// Keeps a target registered for as long as an exchange lives.
class CancelRegistration {
public:
    CancelRegistration() = default;
    CancelRegistration(std::shared_ptr<CancelHandle> handle, std::uint64_t ticket)
        : handle_(std::move(handle)), ticket_(ticket) {}
    CancelRegistration(CancelRegistration&& other) noexcept
        : handle_(std::move(other.handle_)), ticket_(other.ticket_) {}
    CancelRegistration& operator=(CancelRegistration&& other) noexcept;
    CancelRegistration(const CancelRegistration&) = delete;
    CancelRegistration& operator=(const CancelRegistration&) = delete;
    ~CancelRegistration();

private:
    std::shared_ptr<CancelHandle> handle_;
    std::uint64_t ticket_ = 0;
};

}  // namespace kelvo
