/*
 * Finds, scrolls to and marks the message a search led to. found_lines maps the found message's
 * index to a range of lines in the chat's view cache. A stored message uses its first_line and
 * line_count; the index one past the last message means the arriving reply's lines after
 * message_lines. settle_found_message scrolls to that range once for each find and drops a find
 * whose message is gone. mark_found_line paints the bar and the matches as each line is drawn. All
 * of these read view_cache, so the cache must already hold this frame's lines.
 */
#include "app/pages/chat/found_message.h"

#include <algorithm>

#include "text/width.h"
#include "ui/look.h"

namespace kelvo {

std::optional<FoundLines> found_lines(const OpenChat& chat) {
    if (!chat.found) return std::nullopt;
    const ConversationCache& cache = chat.view_cache;
    const std::size_t message = chat.found->message;
    if (message < cache.messages.size()) {
        const FormattedMessage& lines = cache.messages[message];
        // A message hidden behind a regenerated reply has no lines to point at.
        if (!lines.shown) return std::nullopt;
        return FoundLines{lines.first_line, lines.first_line + lines.line_count};
    }
    // The reply that was arriving when the search ran, while it still arrives.
    if (message == cache.messages.size() && chat.reply) return FoundLines{cache.message_lines, cache.lines.size()};
    return std::nullopt;
}

void settle_found_message(OpenChat& chat, int rows) {
    if (!chat.found) return;
    // Valid indexes are the stored messages plus one for a reply that is still arriving.
    const std::size_t limit = chat.chat.messages.size() + (chat.reply ? 1 : 0);
    if (chat.found->message >= limit) {
        chat.found.reset();
        return;
    }
    if (!chat.found->scroll_to) return;
    chat.found->scroll_to = false;
    const std::optional<FoundLines> lines = found_lines(chat);
    if (!lines) return;
    const int count = static_cast<int>(chat.view_cache.lines.size());
    // One line of what comes before, so the message's name line is not at the very edge.
    const int top = std::max(static_cast<int>(lines->first) - 1, 0);
    chat.scroll = std::clamp(count - rows - top, 0, std::max(count - rows, 0));
}

// Matches are searched in what is left of the text after the previous one. Screen columns come
// from display widths, not byte offsets. Cells are painted only between `column` and `limit`, and
// only where the screen has them. An empty match ends the loop, which would otherwise never
// advance.
void mark_found_line(Screen& screen, int bar_column, int column, int row, int limit, const FormattedLine& line,
                     const SearchNeedle& needle, int look, const GlyphSet& glyphs) {
    put_char(screen, bar_column, row, glyphs.vertical, style_for(look, StyleRole::Accent));
    const Style marked = style_for(look, StyleRole::SelectedCell).with_bold();
    std::string_view text = line.text;
    int x = column;
    while (!text.empty()) {
        const std::optional<TextMatch> match = find_ignoring_case(text, needle);
        if (!match || match->length == 0) return;
        const int start = x + static_cast<int>(text_width(text.substr(0, match->start)));
        const int end = start + static_cast<int>(text_width(text.substr(match->start, match->length)));
        for (int c = std::max(start, column); c < std::min(end, limit); ++c) {
            if (screen.contains(c, row)) screen.at(c, row).style = marked;
        }
        x = end;
        text.remove_prefix(match->start + match->length);
    }
}

}  // namespace kelvo
