/*
 * Handles the chat page: keys while reading and while typing, sending a message, closing and
 * clearing chats, and making a title from the first message. chat_page_key turns app.editing on,
 * and message_box_key's Esc or Ctrl-C turns it off again. In the box, Enter calls send_message,
 * which either runs a slash command or builds the user message with its attachments, saves the
 * chat and starts the reply. Every scroll goes through scroll_conversation, which keeps
 * open.scroll within the drawn lines.
 */
#include "app/chat_page.h"

#include <algorithm>

#include "app/app_keys.h"
#include "app/browser/browser_actions.h"
#include "app/chat/chat_actions.h"
#include "app/forms/app_forms.h"
#include "app/chat/slash_commands.h"
#include "app/chat/take_back.h"
#include "app/navigation.h"
#include "app/pages/chat_choice.h"
#include "app/replies.h"
#include "app/saving.h"
#include "app/shell_request.h"
#include "store/identifiers.h"
#include "text/digit_groups.h"
#include "text/utf8.h"

namespace kelvo {
namespace {

// Titles longer than this many characters are cut to this many, followed by an ellipsis.
constexpr std::size_t kTitleLength = 42;


// Scrolls the conversation: positive is older text. The offset stays between 0 (the newest
// text) and the lines drawn less the view's height.
void scroll_conversation(OpenChat& open, int lines) {
    // Example: 100 drawn lines in a 30-line view allow offsets 0 to 70. With fewer lines than the
    // view, the limit is 0, so nothing scrolls.
    const int most = std::max(0, open.drawn_lines - open.view_height);
    open.scroll = std::clamp(open.scroll + lines, 0, most);
}

// A page step is one line less than the view, so one line stays visible across the step. A view of
// one line or less still moves by 1.
int page_of(const OpenChat& open) { return std::max(1, open.view_height - 1); }

std::string file_block(const Attachment& file) {
    std::string text = file.text;
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
    return "[File: " + file.name + "]\n```\n" + text + "\n```";
}

}  // namespace

// Only the first line counts, trimmed. Counting characters rather than bytes keeps multi-byte
// UTF-8 characters whole.
std::string title_from_message(std::string_view content) {
    const std::string_view first_line = content.substr(0, content.find('\n'));
    const std::string title(trim_white_space(first_line));
    if (count_characters(title) <= kTitleLength) return title;
    std::size_t count = 0;
    std::size_t cut = 0;
    for (; cut < title.size(); ++cut) {
        // Continuation bytes (10xxxxxx) are skipped, so cut stops at the lead byte of character
        // number kTitleLength counted from 0. For example, 50 ASCII characters give the first 42
        // plus "…".
        if ((static_cast<unsigned char>(title[cut]) & 0xC0) != 0x80 && count++ == kTitleLength) break;
    }
    return title.substr(0, cut) + "…";
}

void close_chat(App& app, std::size_t index) {
    // The chat is saved before it is removed. Afterwards app.current() is another chat, which is
    // marked read if it is on screen and the window has focus.
    save_chat(app, index);
    remove_open_chat(app, index);
    app.editing = false;
    if (app.page == Page::Chat && app.focused) app.current().unread = false;
    set_status(app, "Chat closed (it stays saved on the Sessions page).", StatusKind::Notice);
}

void close_current_chat(App& app) {
    OpenChat& open = app.current();
    if (open.replying()) {
        // While a reply arrives, closing needs confirmation. The question carries the chat's tab
        // id, not its position in open_chats.
        app.overlay.layer = ConfirmOverlay{
            "Close chat", "A reply is still arriving in this chat. Close it anyway? What has arrived so far will be kept.",
            CloseReplyingChat{open.tab_id}};
        return;
    }
    close_chat(app, app.current_chat);
}

void ask_clear_chat(App& app) {
    app.overlay.layer = ConfirmOverlay{
        "Clear chat", "Remove all messages from this chat? The model will no longer remember them.", ClearChat{}};
}

void clear_chat(App& app, std::size_t index) {
    // The reply is stopped first so no more text lands in the emptied chat. The view cache is
    // invalidated because its lines were made from the old messages.
    stop_reply(app, index);
    OpenChat& open = app.open_chats[index];
    open.chat.messages.clear();
    open.attachments.clear();
    open.last_error.reset();
    open.view_cache.invalidate();
    open.dirty = true;
    save_chat(app, index);
    set_status(app, "Chat cleared.", StatusKind::Notice);
}

void send_message(App& app) {
    OpenChat& open = app.current();
    std::string text(trim_white_space(open.message_box.text()));
    // Commands run even while a reply is arriving: /stop is one of them.
    if (text.starts_with('/') && !text.starts_with("//")) {
        open.message_box.clear();
        run_command(app, text);
        return;
    }
    if (open.replying()) {
        set_status(app, "A reply is still arriving in this chat. Ctrl-C stops it.", StatusKind::Notice);
        return;
    }
    // Nothing is sent when the box is empty and there are no attachments.
    if (text.empty() && open.attachments.empty()) return;
    if (text.starts_with("//")) text = "/" + text.substr(text.find_first_not_of('/'));

    const Server* server = chat_server(app, open.chat);
    const std::string model = chat_model(app, open.chat);
    // A missing server or model stops the send, with the problem shown both in the chat and on the
    // status line; the box and attachments are kept.
    if (server == nullptr || model.empty()) {
        open.last_error = "Choose a model first: press Esc, then m for this chat's server and model.";
        set_status(app, "No model chosen for this chat. Press Esc, then m (or 4 for the Models page).",
                   StatusKind::Problem);
        return;
    }
    std::string content = text;
    // Each attachment is appended as a fenced block, separated from the text and from each other
    // by a blank line.
    for (const Attachment& file : open.attachments) {
        if (!content.empty()) content += "\n\n";
        content += file_block(file);
    }
    open.attachments.clear();
    // The server and model used are written into the chat only when it had none.
    if (!open.chat.server) open.chat.server = server->id;
    if (!open.chat.model) open.chat.model = model;
    // Only the first message of a chat still titled kNewChatTitle names it. A blank first line
    // leaves the title as it was.
    if (open.chat.messages.empty() && open.chat.title == kNewChatTitle) {
        const std::string title = title_from_message(content);
        if (!title.empty()) open.chat.title = title;
    }
    push(open.chat, Role::User, std::move(content), now(app.clock));
    open.message_box.clear();
    open.last_error.reset();
    // Scrolling returns to the newest text, and the chat is saved before start_reply begins the
    // reply.
    open.scroll = 0;
    open.dirty = true;
    save_chat(app, app.current_chat);
    start_reply(app, app.current_chat, false, std::nullopt);
}

void chat_page_key(App& app, const KeyEvent& key) {
    OpenChat& open = app.current();
    // Any key here marks the chat read when the window has focus.
    if (app.focused) open.unread = false;
    if (key.kind == KeyKind::Enter || is_char(key, 'i')) {
        app.editing = true;
    } else if (is_char(key, '/')) {
        app.editing = true;
        // '/' opens the box and also types the slash, so a command can be started at once.
        open.message_box.apply_key(key);
    } else if (key.kind == KeyKind::Up || is_char(key, 'k')) {
        scroll_conversation(open, 1);
    } else if (key.kind == KeyKind::Down || is_char(key, 'j')) {
        scroll_conversation(open, -1);
    } else if (key.kind == KeyKind::PageUp) {
        scroll_conversation(open, page_of(open));
    } else if (key.kind == KeyKind::PageDown || is_char(key, ' ')) {
        scroll_conversation(open, -page_of(open));
    } else if (key.kind == KeyKind::Home || is_char(key, 'g')) {
        // 1 << 30 is a step large enough that the clamp in scroll_conversation turns it into the
        // oldest line.
        scroll_conversation(open, 1 << 30);
    } else if (key.kind == KeyKind::End || is_char(key, 'G')) {
        open.scroll = 0;
    } else if (is_char(key, 'n')) {
        start_new_chat(app);
    } else if (is_char(key, 'N')) {
        open_new_chat_form(app);
    } else if (is_char(key, 'e') || is_char(key, 't')) {
        open_chat_details_form(app, "title");
    } else if (is_char(key, 'm')) {
        open_chat_details_form(app, "server");
    } else if (is_char(key, 'p')) {
        open_chat_details_form(app, "prompt");
    } else if (is_char(key, 'a')) {
        start_attaching(app);
    } else if (is_char(key, 'c')) {
        show_code_blocks(app);
    } else if (is_char(key, 'y')) {
        copy_last_reply(app);
    } else if (is_char(key, 'x')) {
        open_export_form(app);
    } else if (is_char(key, 'd') || key.kind == KeyKind::Delete) {
        close_current_chat(app);
    } else if (is_char(key, 'X')) {
        // X asks for confirmation only when conversation_length finds messages.
        if (conversation_length(open.chat) == 0) {
            set_status(app, "Nothing to clear yet.", StatusKind::Notice);
        } else {
            ask_clear_chat(app);
        }
    } else if (is_char(key, 'u')) {
        ask_take_back(app);
    } else if (is_char(key, 'r')) {
        regenerate_reply(app, app.current_chat);
    } else if (is_char(key, 's') || key.kind == KeyKind::Esc) {
        stop_reply(app, app.current_chat);
    } else if (is_char(key, 'w')) {
        save_everything(app);
    } else if (is_char(key, 'z')) {
        toggle_thoughts(app);
    }
}

void toggle_thoughts(App& app) {
    OpenChat& open = app.current();
    open.show_thoughts = !open.show_thoughts;
    // The view's lines are made for one setting; the new one makes them again.
    open.view_cache.invalidate();
    set_status(app,
               open.show_thoughts ? "Thoughts unfolded in this chat (z folds them)."
                                  : "Thoughts folded in this chat (z unfolds them).",
               StatusKind::Notice);
}

// Keys while typing. Up and Down move within the box, except on its first or last line, where they
// scroll the conversation instead.
void message_box_key(App& app, const KeyEvent& key) {
    OpenChat& open = app.current();
    if (key.kind == KeyKind::Enter) {
        send_message(app);
    } else if (key.kind == KeyKind::Esc) {
        app.editing = false;
    } else if (is_ctrl(key, 'c')) {
        // Ctrl-C first stops an arriving reply. Only when no reply is arriving does it leave the
        // box, keeping the text.
        if (open.replying()) {
            stop_reply(app, app.current_chat);
        } else {
            app.editing = false;
        }
    } else if (is_ctrl(key, 'f')) {
        start_attaching(app);
    } else if (is_ctrl(key, 'x')) {
        // Each Ctrl-X press removes the newest attachment; with none, it does nothing.
        if (!open.attachments.empty()) {
            open.attachments.pop_back();
            set_status(app, "Removed the last attachment.", StatusKind::Notice);
        }
    } else if (is_ctrl(key, 'r')) {
        regenerate_reply(app, app.current_chat);
    } else if (is_ctrl(key, 'n')) {
        start_new_chat(app);
    } else if (is_ctrl(key, 'l')) {
        app.redraw_all = true;
    } else if (key.kind == KeyKind::Function && key.number == 2) {
        request_shell(app);
    } else if (key.kind == KeyKind::PageUp) {
        scroll_conversation(open, page_of(open));
    } else if (key.kind == KeyKind::PageDown) {
        scroll_conversation(open, -page_of(open));
    } else if (key.kind == KeyKind::Tab || key.kind == KeyKind::BackTab) {
        // Ignored: Tab would otherwise leave the page while typing.
    } else if (key.kind == KeyKind::Up && open.message_box.is_on_first_line()) {
        scroll_conversation(open, 1);
    } else if (key.kind == KeyKind::Down && open.message_box.is_on_last_line()) {
        scroll_conversation(open, -1);
    } else {
        const EditResult edited = open.message_box.apply_key(key);
        // Part of what the user pasted is gone; they must know before sending the rest.
        if (edited.cut || (key.kind == KeyKind::Paste && key.cut)) {
            set_status(app, "Pasted text cut to " + group_digits(kMessageBoxLimit) + " characters.",
                       StatusKind::Notice);
        }
    }
}

}  // namespace kelvo
