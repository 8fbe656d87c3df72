/*
 * Collects the fenced code blocks of a chat's assistant replies, in message order, each with its
 * language and message index.
 */
#include "jobs/code_blocks.h"

#include "jobs/code_fences.h"

namespace kelvo {

std::vector<CodeBlock> chat_code_blocks(const Chat& chat) {
    std::vector<CodeBlock> blocks;
    for (std::size_t i = 0; i < chat.messages.size(); ++i) {
        const Message& message = chat.messages[i];
        if (message.role != Role::Assistant) continue;
        for (MessageSegment& segment : split_code_fences(message.content)) {
            // The split result is a temporary, so its strings are moved out.
            if (segment.is_code()) blocks.push_back({std::move(segment.language), std::move(segment.text), i});
        }
    }
    return blocks;
}

}  // namespace kelvo
