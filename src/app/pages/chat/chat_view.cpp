/*
 * Lays out and draws the Chat page from the current open chat. prepare_chat_view has to run before
 * draw_chat_view: it refreshes the chat's cached formatted lines and settles its scroll offset,
 * and drawing only reads these back from the chat. Both passes lay out the message text and get
 * the page's rows through rows_for, so they agree on how many conversation rows there are. The
 * page is drawn as tabs, header and a rule on the top three rows, then the conversation (or an
 * intro for an empty chat), an optional attachments row, and the message box at the bottom.
 * release_hidden_chat_lines empties every other tab's cache between frames.
 */
#include "app/pages/chat/chat_view.h"

#include <algorithm>

#include "store/server_choice.h"
#include "ui/aligned_text.h"
#include "app/pages/chat/cached_conversation.h"
#include "app/pages/chat/chat_tabs.h"
#include "app/pages/chat/conversation_lines.h"
#include "app/pages/chat/found_message.h"
#include "ui/frame_extras.h"
#include "app/pages/chat/message_box.h"
#include "sys/free_memory.h"
#include "text/byte_size.h"
#include "text/utf8.h"
#include "text/width.h"
#include "ui/glyphs.h"
#include "ui/look.h"

namespace kelvo {
namespace {

// The attachment list is cut to the content width minus these columns, so the hint after it still
// has room on the row.
constexpr int kAttachmentHintColumns = 24;  // kept for "Ctrl-X removes the last"

// What a chat without messages shows in place of the conversation.
std::vector<PageLine> empty_chat_lines(const App& app, const OpenChat& chat) {
    const std::string model = chat_model(app.stored.data, chat.chat);
    const Server* server = chat_server(app.stored.data, chat.chat);
    // A chat with no model yet says so, and a chat whose server is not found shows an empty name
    // after "on".
    std::vector<PageLine> lines = {
        {"A new conversation", StyleRole::Title},
        {"with " + (model.empty() ? std::string("no model yet") : model) + " on " + (server ? server->name : ""),
         StyleRole::Dim},
        {"", StyleRole::Normal},
        {"Enter        write a message", StyleRole::Normal},
        {"/            commands (/help lists them)", StyleRole::Normal},
        {"a            attach a text or Markdown file", StyleRole::Normal},
        {"e            title, server, model and instructions of this chat", StyleRole::Normal},
        {"n  N         another chat, kept in its own tab", StyleRole::Normal},
        {"!            open a shell and come back", StyleRole::Normal},
        {"?            help for this page", StyleRole::Normal},
    };
    // The switching line is only offered with two or more open chats; with three open it reads
    // "your 3 open chats".
    if (app.open.list.size() >= 2) {
        lines.push_back({"v  V         switch between your " + std::to_string(app.open.list.size()) + " open chats",
                         StyleRole::Normal});
    }
    return lines;
}

}  // namespace

// The top row holds the tabs, the next the header and the third the rule, so the conversation
// starts three rows down. The box takes its inner lines plus two rows. Example: top 0, bottom 30,
// one box line: box_top 27, the attachments row 26 and 23 conversation rows (24 without
// attachments). The conversation keeps at least one row, even when the box leaves none.
ChatViewRows chat_view_rows(int top, int bottom, std::size_t text_lines, bool text_empty, bool attachments) {
    ChatViewRows rows;
    rows.conversation_top = top + 3;
    rows.box_lines = message_box_lines(bottom - rows.conversation_top, text_lines, text_empty);
    rows.box_top = std::max(bottom - rows.box_lines - 2, 0);
    int end = rows.box_top;
    if (attachments) {
        // This can be -1 when the box is pushed up to row 0; draw_chat_view skips a negative row.
        rows.attachments_row = rows.box_top - 1;
        end = rows.box_top - 1;
    }
    rows.conversation_rows = std::max(end - rows.conversation_top, 1);
    return rows;
}

int settle_scroll(OpenChat& chat, int line_count, int rows) {
    // Scrolled up, the view stays on what it shows while lines arrive below.
    if (chat.scroll > 0 && line_count > chat.drawn_lines) chat.scroll += line_count - chat.drawn_lines;
    // The offset stays between 0 and the lines that do not fit, which is 0 when every line fits.
    chat.scroll = std::clamp(chat.scroll, 0, std::max(line_count - rows, 0));
    chat.drawn_lines = line_count;
    chat.view_height = rows;
    return std::max(line_count - rows - chat.scroll, 0);
}

// The seconds an arriving reply has been running go into the format options, so the cached lines
// change as they tick. update_conversation_cache returns the cached lines unless something they
// were made from has changed.
const std::vector<FormattedLine>& conversation_lines(const App& app, OpenChat& chat, int format_width,
                                                     bool unicode) {
    const ArrivingReply* reply = chat.reply ? &*chat.reply : nullptr;
    FormatOptions options{format_width, unicode};
    options.show_thoughts = chat.show_thoughts;
    if (reply != nullptr) {
        options.reply_seconds = static_cast<int>(
            std::chrono::duration_cast<std::chrono::seconds>(std::chrono::steady_clock::now() - reply->started).count());
    }
    options.tool_servers = &app.stored.data.tool_servers;
    const std::vector<FormattedLine>& lines =
        update_conversation_cache(chat.view_cache, chat.chat, reply, app.stored.data.servers, options);
    if (!chat.tool_round) return lines;
    // The calls still to answer follow the messages until they are answered; the next frame's
    // update takes them off again.
    format_pending_calls(chat.chat, *chat.tool_round, options, chat.view_cache.lines);
    // The cache now holds lines that are not part of the conversation. Marking it invalid makes
    // the next update rebuild it without them.
    chat.view_cache.valid = false;
    return chat.view_cache.lines;
}

std::string attachment_size_text(std::size_t bytes) { return byte_size_text(bytes); }

std::string attachments_text(const std::vector<Attachment>& attachments) {
    std::string text = "Attached: ";
    for (std::size_t i = 0; i < attachments.size(); ++i) {
        if (i > 0) text += ", ";
        // Pictures are described by picture_text; other attachments by their name and the byte
        // size of their text.
        if (attachments[i].picture) {
            text += picture_text(attachments[i].picture->picture);
        } else {
            text += attachments[i].name + " (" + attachment_size_text(attachments[i].text.size()) + ")";
        }
    }
    return text;
}

namespace {

// Used by both prepare and draw, so the two passes get the same rows from the same text.
ChatViewRows rows_for(const OpenChat& chat, const FrameLayout& layout, const MessageBoxText& text) {
    return chat_view_rows(layout.content_y, layout.content_bottom, text.lines.size(), chat.message_box.empty(),
                          !chat.attachments.empty());
}

MessageBoxText message_text(const OpenChat& chat, const FrameLayout& layout) {
    return lay_out_message_text(chat.message_box.text(), chat.message_box.cursor_offset(),
                                message_text_width(layout.content_width));
}

}  // namespace

// Every chat but the one at app.open.index loses its formatted lines, by resetting its whole
// cache. give_back_free_memory is only called when at least one cache was emptied.
void release_hidden_chat_lines(App& app) {
    bool released = false;
    for (std::size_t i = 0; i < app.open.list.size(); ++i) {
        ConversationCache& cache = app.open.list[i].view_cache;
        if (i != app.open.index && !cache.lines.empty()) {
            cache = ConversationCache{};
            released = true;
        }
    }
    if (released) give_back_free_memory();
}

void prepare_chat_view(App& app, const FrameLayout& layout) {
    // Same early return as draw_chat_view: nothing is prepared without a content area or an open
    // chat.
    if (layout.content_width <= 0 || layout.content_bottom <= layout.content_y || app.open.list.empty()) return;
    OpenChat& chat = app.current();
    const ChatViewRows rows = rows_for(chat, layout, message_text(chat, layout));
    const std::vector<FormattedLine>& lines =
        conversation_lines(app, chat, conversation_format_width(layout.content_width), app.run.caps.unicode);
    // The first line returned here is not needed; draw_chat_view works it out again from the
    // stored scroll.
    settle_scroll(chat, static_cast<int>(lines.size()), rows.conversation_rows);
    // The found message is settled only after the scroll, against the same number of conversation
    // rows.
    settle_found_message(chat, rows.conversation_rows);
}

std::optional<CursorPos> draw_chat_view(const App& app, Screen& screen, const FrameLayout& layout,
                                        std::vector<ClickTarget>& targets) {
    // Takes the current time for the running seconds shown in the header.
    return draw_chat_view(app, screen, layout, std::chrono::steady_clock::now(), targets);
}

std::optional<CursorPos> draw_chat_view(const App& app, Screen& screen, const FrameLayout& layout,
                                        std::chrono::steady_clock::time_point now, std::vector<ClickTarget>& targets) {
    const int x = layout.content_x;
    const int top = layout.content_y;
    const int width = layout.content_width;
    const int bottom = layout.content_bottom;
    if (width <= 0 || bottom <= top || app.open.list.empty()) return std::nullopt;
    const int right = x + width;
    const int look = effective_look(app);
    const GlyphSet& glyphs = GlyphSet::choose(app.run.caps.unicode);
    const OpenChat& chat = app.current();
    // The tabs and the message box show they have the keys only while the chat is being edited and
    // no overlay is open.
    const bool has_keys = app.pages.chat.editing && !app.overlay.open();
    const Style dim = style_for(look, StyleRole::Dim);

    const MessageBoxText text = message_text(chat, layout);
    const ChatViewRows rows = rows_for(chat, layout, text);

    draw_chat_tabs(app, screen, x, top, width, has_keys, look, glyphs, targets);
    // Each of the fixed top rows is drawn only if it lies above the bottom.
    if (top + 1 < bottom) draw_chat_header(app, screen, x, top + 1, width, now, look, glyphs);
    const int rule_row = top + 2;
    if (rule_row < bottom) {
        const Style border = style_for(look, StyleRole::Border);
        for (int c = x; c < right; ++c) put_char(screen, c, rule_row, glyphs.horizontal, border);
    }

    // The conversation, or what to do in a chat that has none yet, as prepared for this frame (the
    // lines and the settled scroll both).
    const std::vector<FormattedLine>& lines = chat.view_cache.lines;
    const int line_count = static_cast<int>(lines.size());
    // The same first line as settle_scroll returned during prepare.
    const int first = std::max(line_count - rows.conversation_rows - chat.scroll, 0);
    // Conversation rows that would fall at or below the content bottom are not drawn.
    const int conversation_end = std::min(rows.conversation_top + rows.conversation_rows, bottom);
    // The intro shows only when the chat has no messages and no reply is arriving.
    if (conversation_length(chat.chat) == 0 && !chat.replying()) {
        const std::vector<PageLine> intro = empty_chat_lines(app, chat);
        for (std::size_t i = 0; i < intro.size(); ++i) {
            const int row = rows.conversation_top + static_cast<int>(i);
            if (row >= conversation_end) break;
            // The intro is indented two columns. Formatted lines start one column in, and
            // mark_found_line draws in the column left free.
            put_text_until(screen, x + 2, row, right, intro[i].text, style_for(look, intro[i].role));
        }
    } else {
        const std::optional<FoundLines> found = found_lines(chat);
        // The needle is built only when there are found lines to mark.
        const SearchNeedle needle = found ? make_search_needle(chat.found->text) : SearchNeedle{};
        for (int i = 0; first + i < line_count; ++i) {
            const int row = rows.conversation_top + i;
            if (row >= conversation_end) break;
            const auto index = static_cast<std::size_t>(first + i);
            put_formatted_line(screen, x + 1, row, right, lines[index], look);
            if (found && found->contains(index)) {
                mark_found_line(screen, x, x + 1, row, right, lines[index], needle, look, glyphs);
            }
        }
        // When lines are hidden above, their count goes on the right of the rule row.
        if (first > 0 && rule_row < bottom) {
            put_text_right_within(screen, x, right, rule_row,
                           spaced(utf8_encode(glyphs.up_arrow) + " " + std::to_string(first) + " more above"), dim);
        }
    }

    // The row exists only when attachments exist, and is skipped when it came out negative.
    if (rows.attachments_row && *rows.attachments_row >= 0) {
        const int row = *rows.attachments_row;
        const std::string attached = fit_width(attachments_text(chat.attachments),
                                               static_cast<std::size_t>(std::max(width - kAttachmentHintColumns, 0)),
                                               glyphs.ellipsis);
        const int end = put_text_until(screen, x, row, right, attached, style_for(look, StyleRole::Info));
        // The hint starts two columns after the end of the attachment list and is cut off at the
        // right edge.
        put_text_until(screen, end + 2, row, right, "Ctrl-X removes the last", dim);
    }

    const std::optional<CursorPos> cursor =
        draw_message_box(screen, MessageBoxPlace{x, rows.box_top, width, bottom, has_keys}, text,
                         chat.message_box.empty(), look, glyphs, targets);
    // While scrolled up, the count of hidden newer lines goes on the box's top row, two columns in
    // from the right.
    if (chat.scroll > 0) {
        put_text_right_within(screen, x, right - 2, rows.box_top,
                       spaced(utf8_encode(glyphs.down_arrow) + " " + std::to_string(chat.scroll) + " more below  (End)"),
                       dim);
    }
    return cursor;
}

}  // namespace kelvo
