// What the keyboard reader sends to the main loop: chunks of bytes, then perhaps the end of
// input or a read error. A small thread-safe queue that either side can close.
#pragma once

#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <optional>
#include <string>

namespace kelvo {

struct InputMessage {
    enum class Kind { Bytes, End, Error };
    Kind kind = Kind::Bytes;
    // Bytes: the chunk as read; Error: the system's message.
    std::string text;

    static InputMessage bytes(std::string chunk) { return {Kind::Bytes, std::move(chunk)}; }
    static InputMessage end() { return {Kind::End, {}}; }
    static InputMessage error(std::string message) { return {Kind::Error, std::move(message)}; }
};

class InputChannel {
public:
    // False when the channel is closed: nobody is listening any more.
    bool send(InputMessage message);

    // The next message, waiting at most `limit`; none when the wait ran out, or when the channel
    // is closed and empty.
    std::optional<InputMessage> receive(std::chrono::milliseconds limit);

    // Wakes a waiting receiver; later sends are refused, messages already queued can still be
    // received.
    void close();
    bool closed() const;

private:
    mutable std::mutex mutex_;
    std::condition_variable arrived_;
    std::deque<InputMessage> queue_;
    bool closed_ = false;
};

}  // namespace kelvo
