// What the Chat page keeps apart from the open chats themselves.
#pragma once

namespace kelvo {

struct ChatPageState {
    bool editing = false;  // the message box has the keys
};

}  // namespace kelvo
