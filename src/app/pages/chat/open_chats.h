// The open chats, one a tab: never empty, at most nine.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "app/pages/chat/open_chat.h"

namespace kelvo {

struct OpenChats {
    std::vector<OpenChat> list;
    std::size_t index = 0;  // the current chat
    std::uint64_t next_tab_id = 1;

    OpenChat& current() { return list[index]; }
    const OpenChat& current() const { return list[index]; }
};

// The number of open chats whose reply is arriving.
std::size_t replies_arriving(const OpenChats& open);

}  // namespace kelvo
