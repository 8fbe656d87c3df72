// The chat file's text: reading it with every check, and writing it on top of what was read.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "result.h"
#include "store/chat.h"

namespace kelvo {

struct ChatReadOptions {
    std::optional<std::string> file_stem;  // the file's name without ".json"; decides the id
    bool import = false;                   // an imported chat keeps a fresh id of its own
    std::string default_time;              // stands in for a missing "created"
};

Result<Chat> read_chat(std::string_view text, const ChatReadOptions& options);

// Indented JSON and one line feed; members the program does not use stay where they were.
std::string write_chat(const Chat& chat);

}  // namespace kelvo
