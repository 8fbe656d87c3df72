/*
 * Reads keyboard bytes on a thread of its own and sends them through an InputChannel in chunks,
 * perhaps followed by an end or error message. The main thread controls it through a mutex and one
 * condition variable. pause parks the thread between reads until resume, and stop ends the loop
 * and joins the thread. A short poll timeout lets the thread see these requests even when no key
 * arrives.
 */
#include "term/keyboard_reader.h"

#include <cerrno>
#include <poll.h>
#include <string>
#include <system_error>

namespace kelvo {
namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

// An empty read that took at least this long is raw mode's own timeout (time 1 = 100 ms).
constexpr milliseconds kRawModeTimeout{30};
// Quicker empty reads mean the input has ended; this many in a row settle it.
constexpr int kQuickEmptyReads = 5;
constexpr milliseconds kAfterQuickEmptyRead{10};
// How often a reader with nothing to read looks at pause and stop requests. Waiting in poll
// rather than read also lets it stop when the terminal is no longer in raw mode.
constexpr int kPollMilliseconds = 50;
constexpr std::size_t kChunkSize = 4096;

}  // namespace

KeyboardReader::KeyboardReader(int fd) : fd_(fd) {}

KeyboardReader::~KeyboardReader() { stop(); }

Status KeyboardReader::start(InputChannel& channel) {
    // A running thread must be stopped before the reader can start again.
    if (thread_.joinable()) return fail("the keyboard is already being read");
    {
        const std::lock_guard<std::mutex> lock(mutex_);
        // Clears the flags of a previous run, such as finished_, which would otherwise make pause
        // and ended answer at once.
        pause_requested_ = paused_ = stop_requested_ = finished_ = false;
    }
    try {
        // The thread holds the channel by reference, so the channel must outlive it until stop
        // returns.
        thread_ = std::thread([this, &channel] { run(channel); });
    } catch (const std::system_error& error) {
        return fail(error.what());
    }
    return {};
}

bool KeyboardReader::pause(milliseconds limit) {
    std::unique_lock<std::mutex> lock(mutex_);
    pause_requested_ = true;
    changed_.notify_all();
    // True once the thread has parked in may_read, has finished, or was never started; false when
    // the limit passes first.
    return changed_.wait_for(lock, limit, [&] { return paused_ || finished_ || !thread_.joinable(); });
}

void KeyboardReader::resume() {
    {
        const std::lock_guard<std::mutex> lock(mutex_);
        pause_requested_ = false;
    }
    changed_.notify_all();
}

void KeyboardReader::stop() {
    {
        const std::lock_guard<std::mutex> lock(mutex_);
        stop_requested_ = true;
    }
    changed_.notify_all();
    if (thread_.joinable()) thread_.join();
}

bool KeyboardReader::ended() {
    const std::lock_guard<std::mutex> lock(mutex_);
    return finished_;
}

bool KeyboardReader::may_read() {
    std::unique_lock<std::mutex> lock(mutex_);
    if (pause_requested_ && !stop_requested_) {
        paused_ = true;
        changed_.notify_all();
        // Parked here, between reads, until resume or stop.
        changed_.wait(lock, [&] { return !pause_requested_ || stop_requested_; });
        paused_ = false;
    }
    return !stop_requested_;
}

bool KeyboardReader::rest(milliseconds time) {
    std::unique_lock<std::mutex> lock(mutex_);
    return !changed_.wait_for(lock, time, [&] { return stop_requested_; });
}

void KeyboardReader::run(InputChannel& channel) {
    char buffer[kChunkSize];
    int quick_empty_reads = 0;
    while (may_read()) {
        pollfd ready{fd_, POLLIN, 0};
        const int polled = ::poll(&ready, 1, kPollMilliseconds);
        if (polled < 0) {
            // A signal that interrupts poll is not an error; the loop starts over.
            if (errno == EINTR) continue;
            channel.send(InputMessage::error(std::generic_category().message(errno)));
            break;
        }
        if (polled == 0) continue;
        if (ready.revents & POLLNVAL) {
            channel.send(InputMessage::error(std::generic_category().message(EBADF)));
            break;
        }

        const Clock::time_point started = Clock::now();
        const ssize_t got = ::read(fd_, buffer, sizeof buffer);
        if (got > 0) {
            quick_empty_reads = 0;
            if (!channel.send(InputMessage::bytes(std::string(buffer, static_cast<std::size_t>(got))))) break;
            continue;
        }
        if (got < 0) {
            if (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK) continue;
            channel.send(InputMessage::error(std::generic_category().message(errno)));
            break;
        }
        // An empty read that lasted the raw-mode timeout only means no key came; only quick empty
        // reads count toward the end.
        if (Clock::now() - started >= kRawModeTimeout) {
            quick_empty_reads = 0;
            continue;
        }
        if (++quick_empty_reads >= kQuickEmptyReads) {
            channel.send(InputMessage::end());
            break;
        }
        // A stop request during the rest ends the loop without an end message.
        if (!rest(kAfterQuickEmptyRead)) break;
    }
    // Reached on every exit from the loop, so pause and ended stop waiting.
    const std::lock_guard<std::mutex> lock(mutex_);
    finished_ = true;
    changed_.notify_all();
}

}  // namespace kelvo
