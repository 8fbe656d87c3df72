/*
 * Lays out, sizes and draws the Chat page's message box. lay_out_message_text breaks the text into
 * display lines and finds the cursor in them, and message_box_lines turns that line count into the
 * box's inner height. draw_message_box then shows a window of those lines that keeps the cursor's
 * line in view, marks hidden lines with arrows and returns the terminal cursor's place. The layout
 * should use the width message_text_width gives for the box's width, since drawing clips each line
 * at that same column.
 */
#include "app/pages/chat/message_box.h"

#include <algorithm>

#include "ui/aligned_text.h"
#include "text/utf8.h"
#include "text/width.h"
#include "ui/box.h"
#include "ui/look.h"

namespace kelvo {

// Walks the text one UTF-8 character at a time, counting display columns. A character that would
// pass text_width starts a new line unless the line is still empty, so even a character wider than
// the whole width is placed. With width 4, "abcdef" gives "abcd" and "ef".
MessageBoxText lay_out_message_text(std::string_view text, std::size_t cursor_offset, int text_width) {
    MessageBoxText out;
    out.lines.emplace_back();
    int column = 0;
    // Called before the character at the cursor's byte offset is appended, so the column is where
    // that character starts.
    auto mark_cursor = [&] {
        out.cursor_line = out.lines.size() - 1;
        out.cursor_column = column;
    };
    std::size_t pos = 0;
    while (pos < text.size()) {
        const std::size_t start = pos;
        const char32_t ch = decode_utf8(text, pos);
        // A line feed closes its line without being stored in it, and a cursor on it sits at the
        // end of the line it closes.
        if (ch == U'\n') {
            if (start == cursor_offset) mark_cursor();
            out.lines.emplace_back();
            column = 0;
            continue;
        }
        const int columns = char_width(ch);
        if (column + columns > text_width && column > 0) {
            out.lines.emplace_back();
            column = 0;
        }
        // Marked after any wrap, so a cursor on a wrapped character lands at column 0 of the new
        // line.
        if (start == cursor_offset) mark_cursor();
        out.lines.back().append(text.substr(start, pos - start));
        column += columns;
    }
    // An offset at or past the end puts the cursor after the last character, on the last line.
    if (cursor_offset >= text.size()) mark_cursor();
    return out;
}

// Matches text drawn from x + 2. The result never drops below 4: width 30 gives 26, and width 6
// gives 4.
int message_text_width(int content_width) { return std::max(content_width - 4, 4); }

int message_box_lines(int rows_below_rule, std::size_t text_lines, bool text_empty) {
    if (text_empty) return 1;
    const int rows = std::max(rows_below_rule, 0);
    // With 20 rows the cap is 6 (20 / 3), with 9 rows it is 3, and with 2 rows it is 1. A negative
    // count is treated as 0, so it also gives 1.
    const int cap = rows < 3 ? 1 : std::min(rows / 3, kMessageBoxMaxLines);
    return static_cast<int>(std::min<std::size_t>(text_lines, static_cast<std::size_t>(cap)));
}

std::optional<CursorPos> draw_message_box(Screen& screen, const MessageBoxPlace& place, const MessageBoxText& text,
                                          bool text_empty, int look, const GlyphSet& glyphs,
                                          std::vector<ClickTarget>& targets) {
    const int x = place.x;
    const int height = place.bottom - place.top;
    const Style dim = style_for(look, StyleRole::Dim);
    if (place.has_keys) {
        draw_box(screen, x, place.top, place.width, height, style_for(look, StyleRole::Normal),
                 style_for(look, StyleRole::Accent), glyphs,
                 BoxTitle{"Your message", style_for(look, StyleRole::Accent)});
    } else {
        draw_box(screen, x, place.top, place.width, height, style_for(look, StyleRole::Normal),
                 style_for(look, StyleRole::Border), glyphs, BoxTitle{"Message", dim});
    }
    targets.push_back(ClickTarget{x, place.top, place.width, height, ClickMessageBox{}});

    const int inner = std::max(height - 2, 0);
    const int text_width = message_text_width(place.width);
    const int text_right = x + 2 + text_width;
    const int line_count = static_cast<int>(text.lines.size());
    const int cursor_line = static_cast<int>(text.cursor_line);
    // The cursor's line always shows; otherwise the box shows as much of the end as it can.
    const int first = std::min(std::max(line_count - inner, 0), std::max(cursor_line + 1 - inner, 0));

    // With no text and no keys, a hint takes the place of the text.
    if (text_empty && !place.has_keys) {
        put_text_until(screen, x + 2, place.top + 1, text_right, "Press Enter to write.  / for commands, ? for help.",
                       dim);
    } else {
        // The text is dimmed while another part of the page has the keys.
        const Style style = style_for(look, place.has_keys ? StyleRole::Normal : StyleRole::Dim);
        for (int i = 0; i < inner && first + i < line_count; ++i) {
            put_text_until(screen, x + 2, place.top + 1 + i, text_right,
                           text.lines[static_cast<std::size_t>(first + i)], style);
        }
    }
    const int arrow_end = x + place.width - 1;
    // The arrows sit right-aligned on the top and bottom borders when lines are hidden above or
    // below the window.
    if (first > 0) {
        put_text_right_within(screen, x, arrow_end, place.top, spaced(utf8_encode(glyphs.up_arrow)), dim);
    }
    if (first + inner < line_count) {
        put_text_right_within(screen, x, arrow_end, place.bottom - 1, spaced(utf8_encode(glyphs.down_arrow)), dim);
    }
    if (!place.has_keys) return std::nullopt;
    // The row counts from the first shown line, which the window choice keeps within the inner
    // rows.
    return CursorPos{x + 2 + text.cursor_column, place.top + 1 + cursor_line - first};
}

}  // namespace kelvo
