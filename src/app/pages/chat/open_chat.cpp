#include "app/pages/chat/open_chat.h"

namespace kelvo {

bool OpenChat::still_empty() const {
    return conversation_length(chat) == 0 && !replying() && attachments.empty() && message_box.empty();
}

}  // namespace kelvo
