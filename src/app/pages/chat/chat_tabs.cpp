/*
 * Draws the top two rows of the Chat page. The tab row gives each tab title an equal share of the
 * width, draws the tabs left to right while they fit, and marks a cut with a triangle. It also
 * records a click target for each tab and for the "v next chat" hint. The header row draws the
 * server, the model and the prompt tokens, stopping at the first piece that does not fit. Only
 * then does it right-align the note from chat_header_note, and only when there is room.
 */
#include "app/pages/chat/chat_tabs.h"

#include <algorithm>
#include <string>

#include "store/server_choice.h"
#include "backend/wrong_dialect.h"
#include "ui/aligned_text.h"
#include "text/digit_groups.h"
#include "text/utf8.h"
#include "text/width.h"
#include "ui/look.h"

namespace kelvo {
namespace {

constexpr int kMinTitleColumns = 6;
constexpr int kMaxTitleColumns = 40;

// The columns a tab title may take when `count` tabs share the row.
int title_limit(int width, int reserve, int count) {
    // Each tab spends 5 columns besides its title. For example, width 80, reserve 13 and count 3
    // give (80 - 13 - 15) / 3 = 17 columns. The result is then clamped to between 6 and 40. The
    // caller has refused a count of zero.
    const int limit = std::max((width - reserve - 5 * count) / count, 0);
    return std::clamp(limit, kMinTitleColumns + 0, kMaxTitleColumns);
}

// Draws text while each character fits before `limit`; false when some of it did not fit.
bool put_fitting(Screen& screen, int& column, int row, int limit, std::string_view text, const Style& style) {
    // The drawing returns the column after it ends. The text was whole only if it advanced by the
    // text's full width.
    const int end = put_text_until(screen, column, row, limit, text, style);
    const bool whole = end - column == static_cast<int>(text_width(text));
    column = end;
    return whole;
}

// Built in place: g++ 12 warns falsely about moving a temporary target into the list.
void add_target(std::vector<ClickTarget>& targets, int column, int row, int width, ClickAction action) {
    ClickTarget& target = targets.emplace_back();
    target.column = column;
    target.row = row;
    target.width = width;
    target.height = 1;
    target.action = std::move(action);
}

}  // namespace

void draw_chat_tabs(const App& app, Screen& screen, int x, int row, int width, bool box_has_keys, int look,
                    const GlyphSet& glyphs, std::vector<ClickTarget>& targets) {
    const int count = static_cast<int>(app.open.list.size());
    if (count == 0) return;
    // The columns for the hint are reserved only while the page has the keys and there are at
    // least two chats, since v has nowhere else to go.
    const int reserve = !box_has_keys && count >= 2 ? kNextChatHintColumns : 0;
    const std::size_t limit_columns = static_cast<std::size_t>(title_limit(width, reserve, count));
    // Tabs must end before the reserved columns, while text may reach the full width.
    const int limit = x + width - reserve;

    int column = x;
    int end = x;  // the column after the last thing drawn
    for (int i = 0; i < count; ++i) {
        const OpenChat& open = app.open.list[static_cast<std::size_t>(i)];
        const bool current = static_cast<std::size_t>(i) == app.open.index;
        const std::string title = open.chat.title.empty() ? std::string(kNewChatTitle) : open.chat.title;
        // The number is i + 1, so the first tab shows 1.
        const std::string text = std::to_string(i + 1) + " " + fit_width(title, limit_columns, glyphs.ellipsis);
        const int text_columns = static_cast<int>(text_width(text));

        std::optional<char32_t> marker;
        StyleRole marker_role = StyleRole::Speaker;
        // A reply that is arriving shows the ellipsis even when the chat is unread. The current
        // tab keeps its marker, but in the Current style.
        if (open.replying()) {
            marker = glyphs.ellipsis;
        } else if (open.unread) {
            marker = glyphs.bullet;
            marker_role = StyleRole::SpeakerWarn;
        }
        if (current) marker_role = StyleRole::Current;

        // Two columns pad the text, and a marker on a tab that is not current adds two more. For
        // example, "2 Notes" takes 7 + 2 = 9 columns, or 11 with a marker.
        const int needed = text_columns + 2 + (marker && !current ? 2 : 0);
        // The first tab that does not fit ends the row, even when later tabs are shorter. A single
        // column of room still gets the triangle.
        if (column + needed > limit) {
            if (column < limit) {
                put_char(screen, column, row, glyphs.right_triangle, style_for(look, StyleRole::Dim));
                end = column + 1;
            }
            break;
        }
        const Style style = style_for(look, current ? StyleRole::Current : StyleRole::Tab);
        // The background is filled across the padded width first, then the text is drawn one
        // column in.
        for (int c = column; c < column + text_columns + 2; ++c) put_char(screen, c, row, U' ', style);
        put_text_until(screen, column + 1, row, x + width, text, style);
        add_target(targets, column, row, text_columns + 2, ClickGoToChat{static_cast<std::size_t>(i)});
        end = column + text_columns + 2;
        if (marker) {
            put_char(screen, end, row, *marker, style_for(look, marker_role));
            ++end;
        }
        // One blank column separates each tab from the next.
        column = end + 1;
    }

    // The hint is 11 columns: "v", a space, then "next chat". It is drawn only when the tabs
    // stopped short of the reserved area, and clicking it replays the v key.
    if (reserve == kNextChatHintColumns && end <= x + width - kNextChatHintColumns) {
        const int hint = x + width - 11;
        put_text(screen, hint, row, "v", style_for(look, StyleRole::Key));
        put_text(screen, hint + 2, row, "next chat", style_for(look, StyleRole::Dim));
        add_target(targets, hint, row, 11, ClickReplayKey{KeyEvent::character(U'v')});
    }
}

std::optional<std::uint64_t> last_prompt_tokens(const Chat& chat) {
    for (auto message = chat.messages.rbegin(); message != chat.messages.rend(); ++message) {
        if (message->role != Role::Assistant) continue;
        // The newest reply decides. If it has no usage, nothing is shown rather than an older
        // reply's count.
        if (!message->usage) return std::nullopt;
        return message->usage->prompt_tokens;
    }
    return std::nullopt;
}

HeaderNote chat_header_note(const App& app, const OpenChat& chat, std::chrono::steady_clock::time_point now) {
    if (chat.reply) {
        // If `now` is earlier than the start, the seconds clamp to 0.
        const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(now - chat.reply->started).count();
        return {"replying " + std::to_string(std::max<long long>(seconds, 0)) + "s  (Esc stops)", StyleRole::Speaker};
    }
    if (const Server* server = chat_server(app.stored.data, chat.chat)) {
        const auto found = app.servers.find(server->id);
        // The server's health is looked up by id in app.servers; a server not listed there gets
        // neither note.
        if (found != app.servers.end() && found->second.health == ServerHealth::Checking) {
            return {"checking the server\u2026", StyleRole::Info};
        }
        if (found != app.servers.end() && found->second.health == ServerHealth::NotReachable) {
            // A server that answered in the other API is reachable; what is wrong is its type.
            const std::optional<std::string>& problem = found->second.last_problem;
            if (problem && is_wrong_dialect_message(*problem)) return {"wrong server type", StyleRole::Bad};
            return {"server not reachable", StyleRole::Bad};
        }
    }
    const std::size_t memory = app.stored.data.memory_messages;
    const std::size_t messages = conversation_length(chat.chat);
    // The note appears only when a nonzero limit is below the count. For example, a limit of 20
    // with 35 messages gives "remembers the last 20 of 35 messages".
    if (memory > 0 && memory < messages) {
        return {"remembers the last " + std::to_string(memory) + " of " + std::to_string(messages) + " messages",
                StyleRole::Dim};
    }
    return {};
}

void draw_chat_header(const App& app, Screen& screen, int x, int row, int width,
                      std::chrono::steady_clock::time_point now, int look, const GlyphSet& glyphs) {
    const OpenChat& chat = app.current();
    const Server* server = chat_server(app.stored.data, chat.chat);
    const std::string model = chat_model(app.stored.data, chat.chat);
    const int right = x + width;

    int column = x;
    const std::string dot = spaced(utf8_encode(glyphs.middle_dot));
    // Because of the && chain, drawing stops at the first piece that does not fit, and the rest of
    // the header is then skipped.
    const bool whole =
        put_fitting(screen, column, row, right, server ? server->name : "", style_for(look, StyleRole::Heading)) &&
        put_fitting(screen, column, row, right, dot, style_for(look, StyleRole::Dim)) &&
        (model.empty()
             ? put_fitting(screen, column, row, right, "no model chosen (press e)", style_for(look, StyleRole::Warn))
             : put_fitting(screen, column, row, right, model, style_for(look, StyleRole::Normal)));
    if (!whole) return;
    if (const std::optional<std::uint64_t> prompt = last_prompt_tokens(chat.chat)) {
        if (!put_fitting(screen, column, row, right, dot, style_for(look, StyleRole::Dim)) ||
            !put_fitting(screen, column, row, right, group_digits(*prompt) + " prompt tokens",
                         style_for(look, StyleRole::Dim))) {
            return;
        }
    }

    const HeaderNote note = chat_header_note(app, chat, now);
    if (note.text.empty()) return;
    // The note is drawn only when the space left exceeds its width by 2, so it never touches the
    // text on the left.
    if (right - column >= static_cast<int>(text_width(note.text)) + 2) {
        put_text_right_within(screen, x, right, row, note.text, style_for(look, note.role));
    }
}

}  // namespace kelvo
