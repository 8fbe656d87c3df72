/*
 * A queue guarded by one mutex, with a condition variable that wakes receivers when a message
 * arrives or the channel closes.
 */
#include "term/input_channel.h"

#include <utility>

namespace kelvo {

bool InputChannel::send(InputMessage message) {
    {
        const std::lock_guard<std::mutex> lock(mutex_);
        // After close nothing more is queued, and the sender learns this from false.
        if (closed_) return false;
        queue_.push_back(std::move(message));
    }
    arrived_.notify_one();
    return true;
}

std::optional<InputMessage> InputChannel::receive(std::chrono::milliseconds limit) {
    std::unique_lock<std::mutex> lock(mutex_);
    arrived_.wait_for(lock, limit, [&] { return !queue_.empty() || closed_; });
    // Messages queued before close are still handed out. Nothing comes back on timeout, or once
    // the channel is closed and drained.
    if (queue_.empty()) return std::nullopt;
    InputMessage message = std::move(queue_.front());
    queue_.pop_front();
    return message;
}

void InputChannel::close() {
    {
        const std::lock_guard<std::mutex> lock(mutex_);
        closed_ = true;
    }
    arrived_.notify_all();
}

bool InputChannel::closed() const {
    const std::lock_guard<std::mutex> lock(mutex_);
    return closed_;
}

}  // namespace kelvo
