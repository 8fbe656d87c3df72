// The code blocks of a chat: every fenced block of every reply, numbered from 1 in the order
// they appear. The conversation view numbers them the same way, so "/run 2" is the block the
// user sees as 2.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "store/chat.h"

namespace kelvo {

struct CodeBlock {
    std::string language;  // may be empty
    std::string code;
    std::size_t message = 0;  // index of the reply it came from
};

// The blocks of the assistant messages, in message order; the user's own code does not count, nor
// does code in a reply's thoughts.
std::vector<CodeBlock> chat_code_blocks(const Chat& chat);

}  // namespace kelvo
