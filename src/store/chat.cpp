/*
 * Creates chats, appends messages and builds the summaries used to list chats; push keeps a chat's
 * updated time equal to its newest message's time.
 */
#include "store/chat.h"

#include "store/identifiers.h"

namespace kelvo {

Chat new_chat(const std::string& now) {
    Chat chat;
    // A new chat has equal created and updated times.
    chat.id = new_id();
    chat.created = now;
    chat.updated = now;
    return chat;
}

Message& push(Chat& chat, Role role, std::string content, const std::string& time) {
    Message message;
    message.role = role;
    message.content = std::move(content);
    message.time = time;
    chat.messages.push_back(std::move(message));
    chat.updated = time;
    // The reference points into the message vector and may be invalidated by the next push.
    return chat.messages.back();
}

std::size_t conversation_length(const Chat& chat) {
    std::size_t count = 0;
    for (const Message& message : chat.messages) {
        // Messages with other roles are not counted.
        if (message.role == Role::User || message.role == Role::Assistant) ++count;
    }
    return count;
}

ChatSummary summarize(const Chat& chat) {
    ChatSummary summary;
    summary.id = chat.id;
    summary.title = chat.title;
    summary.created = chat.created;
    summary.updated = chat.updated;
    summary.server = chat.server;
    summary.model = chat.model;
    // Looks only at the newest assistant message, filling server or model only where the chat left
    // them unset; the loop stops at that message.
    for (auto it = chat.messages.rbegin(); it != chat.messages.rend(); ++it) {
        if (it->role != Role::Assistant) continue;
        if (!summary.server) summary.server = it->server;
        if (!summary.model) summary.model = it->model;
        break;
    }
    summary.messages = conversation_length(chat);
    return summary;
}

}  // namespace kelvo
