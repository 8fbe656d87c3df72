/*
 * Prepares a one-shot chat for --ask. plan_ask resolves the server and model from the options and
 * the data file, titles the chat, appends the user message, and records the messages and request
 * options to send. keep_ask_reply runs after the exchange: it stamps the times and appends the
 * assistant reply. Nothing is saved here.
 */
#include "session/ask_plan.h"

#include "app/pages/chat/commands/chat_commands.h"
#include "app/pages/chat/replies.h"
#include "store/identifiers.h"
#include "store/message_content.h"
#include "store/server_choice.h"
#include "store/stored_usage.h"
#include "text/clean.h"
#include "text/utf8.h"

namespace kelvo {

Result<AskPlan> plan_ask(const DataFile& data, const AskOptions& ask, const std::string& content) {
    AskPlan plan;
    plan.chat = new_chat("");
    if (ask.server) {
        const std::string_view wanted = trim_white_space(*ask.server);
        // A blank --server matches nothing, and the error quotes the trimmed text.
        const Server* server = wanted.empty() ? nullptr : server_for_command(data.servers, wanted);
        if (server == nullptr) {
            return fail("No server matches \"" + std::string(wanted) +
                        "\". Give part of its name, or its place in the list (1 is the first server added).");
        }
        plan.chat.server = server->id;
    }
    if (ask.model) plan.chat.model = *ask.model;
    if (ask.system) plan.chat.system_prompt = *ask.system;

    // The chat's server and model are resolved whether or not the options set them.
    const Server* server = chat_server(data, plan.chat);
    const std::string model = chat_model(data, plan.chat);
    if (server == nullptr || model.empty()) {
        return fail("No model chosen for this chat. Press Esc, then m (or 4 for the Models page).");
    }
    // As a chat sent from the Chat page, it names the server and model it went to.
    plan.chat.server = server->id;
    plan.chat.model = model;
    title_new_chat(plan.chat, content);
    push(plan.chat, Role::User, content, "");

    plan.server = *server;
    plan.model = model;
    // This is built after push, so the user message is included.
    plan.messages = messages_to_send(plan.chat, data, false);
    plan.options = request_options(data);
    return plan;
}

bool keep_ask_reply(AskPlan& plan, const AskReply& reply, const std::string& sent, const std::string& arrived) {
    Chat& chat = plan.chat;
    chat.created = sent;
    chat.updated = sent;
    // Every message so far, including the user message, takes the sent time; the reply gets the
    // arrived time.
    for (Message& message : chat.messages) message.time = sent;

    std::string kept = clean_text(reply.text);
    // Only the end of the text is trimmed, while the thinking is trimmed at both ends.
    kept.resize(trim_white_space_end(kept).size());
    std::string thinking(trim_white_space(clean_text(reply.thinking)));
    // When nothing came back, it returns false with the times already set but no message added.
    if (kept.empty() && thinking.empty()) return false;
    Message& message = push(chat, Role::Assistant, std::move(kept), arrived);
    message.model = plan.model;
    message.server = plan.server.id;
    message.stopped = reply.stopped;
    message.thinking = std::move(thinking);
    message.usage = reply.usage;
    // The seconds are passed through stored_seconds before they are kept.
    if (message.usage && message.usage->seconds) message.usage->seconds = stored_seconds(*message.usage->seconds);
    return true;
}

}  // namespace kelvo
