// What the keyboard reader sends to the main loop: chunks of bytes, then perhaps the end of
// input or a read error; and a signal sent from outside (see outside_signals.h). A small
// thread-safe queue that either side can close.
#pragma once

#include "channel.h"

#include <optional>
#include <string>

namespace kelvo {

struct InputMessage {
    enum class Kind { Bytes, End, Error, Signal };
    Kind kind = Kind::Bytes;
    // Bytes: the chunk as read; Error: the system's message.
    std::string text;
    int signal_number = 0;  // Signal: which one

    static InputMessage bytes(std::string chunk) { return {Kind::Bytes, std::move(chunk), 0}; }
    static InputMessage end() { return {Kind::End, {}, 0}; }
    static InputMessage error(std::string message) { return {Kind::Error, std::move(message), 0}; }
    static InputMessage signal(int number) { return {Kind::Signal, {}, number}; }
};

// The keyboard reader sends what it reads; the main loop receives it.
using InputChannel = Channel<InputMessage>;

}  // namespace kelvo
