/*
 * Each Chat page action here checks the current chat first. It refuses with a status when there is
 * nothing to act on: the attachment limit reached, no assistant reply, or no code block. Otherwise
 * it reports the feature as not available yet.
 */
#include "app/chat/chat_actions.h"

#include <algorithm>

#include "app/not_yet.h"
#include "jobs/code_blocks.h"

namespace kelvo {

void attach_files(App& app) {
    // Counts every attachment, pictures included, unlike start_attaching, which counts only text
    // attachments.
    if (app.current().attachments.size() >= kMaxAttachments) {
        set_status(app,
                   std::to_string(kMaxAttachments) +
                       " files are attached already; send the message first (Ctrl-X removes the last one).",
                   StatusKind::Problem);
        return;
    }
    say_not_available_yet(app, "Attaching files");
}

void copy_last_reply(App& app) {
    const std::vector<Message>& messages = app.current().chat.messages;
    // A reply is any message in the chat with the assistant role.
    const bool has_reply = std::any_of(messages.begin(), messages.end(),
                                       [](const Message& message) { return message.role == Role::Assistant; });
    if (!has_reply) {
        set_status(app, "There is no reply to copy yet.", StatusKind::Notice);
        return;
    }
    say_not_available_yet(app, "Copying to the clipboard");
}

void show_code_blocks(App& app) {
    if (chat_code_blocks(app.current().chat).empty()) {
        set_status(app, "The model has not written any code in this chat yet.", StatusKind::Notice);
        return;
    }
    say_not_available_yet(app, "Code blocks");
}

}  // namespace kelvo
