#include "store/code_blocks.h"

#include "store/thoughts.h"
#include "text/code_fences.h"

namespace kelvo {

std::vector<CodeBlock> chat_code_blocks(const Chat& chat) {
    std::vector<CodeBlock> blocks;
    for (std::size_t i = 0; i < chat.messages.size(); ++i) {
        const Message& message = chat.messages[i];
        if (message.role != Role::Assistant) continue;
        // Code in a reply's thoughts is not part of its answer.
        for (MessageSegment& segment : split_code_fences(answer_text(message.content))) {
            if (segment.is_code()) blocks.push_back({std::move(segment.language), std::move(segment.text), i});
        }
    }
    return blocks;
}

}  // namespace kelvo
