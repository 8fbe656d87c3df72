/*
 * Two Chat page actions that read the current chat and either hand text to the clipboard or open a
 * menu of its code blocks. When there is nothing to act on, each reports a notice instead.
 */
#include "app/pages/chat/chat_actions.h"

#include <algorithm>

#include "app/code/clipboard.h"
#include "app/code/code_menu.h"
#include "app/overlays/menus.h"
#include "store/code_blocks.h"
#include "store/thoughts.h"

namespace kelvo {

void copy_last_reply(App& app) {
    const std::vector<Message>& messages = app.current().chat.messages;
    // The search runs from the newest message backwards, so the last assistant message is found
    // even when user or tool messages follow it.
    const auto last = std::find_if(messages.rbegin(), messages.rend(),
                                   [](const Message& message) { return message.role == Role::Assistant; });
    if (last == messages.rend()) {
        set_status(app, "There is no reply to copy yet.", StatusKind::Notice);
        return;
    }
    // The answer is what the user asked for; the model's thoughts before it stay behind.
    copy_to_clipboard(app, answer_text(last->content), "the last reply");
}

void show_code_blocks(App& app) {
    const std::vector<CodeBlock> blocks = chat_code_blocks(app.current().chat);
    if (blocks.empty()) {
        set_status(app, "The model has not written any code in this chat yet.", StatusKind::Notice);
        return;
    }
    open_menu(app, code_block_menu(blocks));
}

}  // namespace kelvo
