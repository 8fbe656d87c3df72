// A queue between threads: many senders, one receiver, unbounded.
#pragma once

#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <optional>
#include <utility>

namespace kelvo {

template <class T>
class Channel {
public:
    // False when the channel is closed: nobody is listening any more.
    bool send(T message) {
        {
            const std::lock_guard<std::mutex> lock(mutex_);
            if (closed_) return false;
            queue_.push_back(std::move(message));
        }
        arrived_.notify_one();
        return true;
    }

    // The next message, waiting at most `limit`; none when the wait ran out, or when the channel
    // is closed and empty.
    std::optional<T> receive(std::chrono::milliseconds limit) {
        std::unique_lock<std::mutex> lock(mutex_);
        arrived_.wait_for(lock, limit, [&] { return !queue_.empty() || closed_; });
        if (queue_.empty()) return std::nullopt;
        T message = std::move(queue_.front());
        queue_.pop_front();
        return message;
    }

    // The next message when one is waiting, without waiting.
    std::optional<T> try_receive() { return receive(std::chrono::milliseconds(0)); }

    // Wakes a waiting receiver; later sends are refused, messages already queued can still be
    // received.
    void close() {
        {
            const std::lock_guard<std::mutex> lock(mutex_);
            closed_ = true;
        }
        arrived_.notify_all();
    }

    bool closed() const {
        const std::lock_guard<std::mutex> lock(mutex_);
        return closed_;
    }

private:
    mutable std::mutex mutex_;
    std::condition_variable arrived_;
    std::deque<T> queue_;
    bool closed_ = false;
};

}  // namespace kelvo
