// What the keyboard reader sends to the main loop: chunks of bytes, then perhaps the end of
// input or a read error. A small thread-safe queue that either side can close.
#pragma once

#include "channel.h"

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

// The keyboard reader sends what it reads; the main loop receives it.
using InputChannel = Channel<InputMessage>;

}  // namespace kelvo
