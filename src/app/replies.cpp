/*
 * Ends an open chat's arriving reply, whether it completed, failed or was stopped. The reply is
 * moved out of the chat, its trimmed text becomes an assistant message, the chat is saved, and the
 * status line and unread marker are updated. stop_reply first cancels the request's handle and
 * then goes through the same finishing path with stopped set.
 */
#include "app/replies.h"

#include <chrono>
#include <cstdio>

#include "app/saving.h"
#include "http/cancel_handle.h"
#include "store/identifiers.h"
#include "text/utf8.h"

namespace kelvo {

void finish_reply(App& app, std::size_t index, bool stopped, const std::optional<std::string>& error) {
    if (index >= app.open_chats.size()) return;
    OpenChat& open = app.open_chats[index];
    if (!open.reply) return;
    // The reply is moved out and reset before any saving or status work, so open.reply is already
    // empty then, and a second call for the same chat returns at the check above.
    ArrivingReply reply = std::move(*open.reply);
    open.reply.reset();

    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - reply.started).count();
    // A reply of only white space adds no message, but an error is still recorded and save_chat
    // still runs.
    const std::string kept(trim_white_space_end(reply.text));
    if (!kept.empty()) {
        // A regenerated reply removes the message at *replaces only when new text arrived and that
        // index is still in range; the new message is always appended at the end, not put in the
        // old position.
        if (reply.regenerate && reply.replaces && *reply.replaces < open.chat.messages.size()) {
            open.chat.messages.erase(open.chat.messages.begin() + static_cast<std::ptrdiff_t>(*reply.replaces));
        }
        Message& message = push(open.chat, Role::Assistant, kept, now(app.clock));
        message.model = reply.model;
        message.server = reply.server_id;
        // A failed reply is marked stopped as well, because its text may be cut short.
        message.stopped = stopped || error.has_value();
        open.dirty = true;
    }
    if (error) open.last_error = *error;
    save_chat(app, index);

    if (index == app.current_chat) {
        if (error) {
            set_status(app, "Request failed: " + *error, StatusKind::Problem);
        } else if (stopped) {
            set_status(app, "Stopped.", StatusKind::Notice);
        } else {
            char text[96];
            std::snprintf(text, sizeof text, "Done in %.1fs, %zu characters.", seconds, count_characters(kept));
            set_status(app, text, StatusKind::Notice);
        }
    }
    // A reply the user stopped never marks the chat unread. The Bell setting appends a BEL
    // character to pending_output for the terminal.
    const bool out_of_sight = !app.focused || app.page != Page::Chat || index != app.current_chat;
    if (!stopped && out_of_sight && app.screen.notify != ReplyAlert::Off) {
        open.unread = true;
        if (app.screen.notify == ReplyAlert::Bell) app.pending_output += '\a';
    }
}

void stop_reply(App& app, std::size_t index) {
    if (index >= app.open_chats.size() || !app.open_chats[index].reply) return;
    if (const std::shared_ptr<CancelHandle>& cancel = app.open_chats[index].reply->cancel) cancel->cancel();
    finish_reply(app, index, true, std::nullopt);
}

}  // namespace kelvo
