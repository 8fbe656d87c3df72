/*
 * Answers small questions about an open chat tab: whether anything is in it yet, and how its
 * attachments split into pictures and texts, where any attachment without a picture counts as
 * text.
 */
#include "app/pages/chat/open_chat.h"

namespace kelvo {

bool OpenChat::still_empty() const {
    return conversation_length(chat) == 0 && !replying() && attachments.empty() && message_box.empty();
}

}  // namespace kelvo

namespace kelvo {

std::size_t attached_pictures(const std::vector<Attachment>& attachments) {
    std::size_t count = 0;
    for (const Attachment& attachment : attachments) count += attachment.picture ? 1 : 0;
    return count;
}

std::size_t attached_texts(const std::vector<Attachment>& attachments) {
    return attachments.size() - attached_pictures(attachments);
}

}  // namespace kelvo
