/*
 * Keeps a row-major grid of styled cells and draws text into it. A double-width character takes
 * its own cell plus a right-half cell marked by code point 0. put_char repairs any pair it would
 * split. put_text_until decodes UTF-8, measures each character with char_width and passes it to
 * put_char. The right-aligned and centred variants only work out a start column and then call
 * put_text, so the same clipping and repair apply. to_plain_text reads the grid back as text.
 */
#include "ui/screen.h"

#include <algorithm>

#include "text/utf8.h"
#include "text/width.h"

namespace kelvo {

Screen::Screen(int width, int height, const Style& fill)
    : width_(std::max(width, 0)), height_(std::max(height, 0)) {
    // The cell count is multiplied as size_t so a large width times height does not overflow int;
    // a negative size, clamped to 0, gives an empty vector.
    cells_.assign(static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_), Cell{U' ', fill});
}

void Screen::fill(const Style& style) { std::fill(cells_.begin(), cells_.end(), Cell{U' ', style}); }

void put_char(Screen& screen, int column, int row, char32_t ch, const Style& style) {
    if (!screen.contains(column, row)) return;
    const int width = char_width(ch);
    if (width == 0) return;

    // Never leave half of a wide character behind.
    Cell& target = screen.at(column, row);
    // The target is the right half of a wide character, so the left half in the previous cell is
    // blanked; that cell keeps its style.
    if (target.is_right_half() && column > 0) screen.at(column - 1, row).ch = U' ';
    // The target holds the left half of a wide character, so that character's right-half marker at
    // column + 1 is blanked.
    if (char_width(target.ch) == 2 && column + 1 < screen.width()) screen.at(column + 1, row).ch = U' ';

    if (width == 2) {
        // A wide character also covers column + 1. If that cell starts another wide character, its
        // right half at column + 2 would be orphaned, e.g. writing at 4 over a pair at 5–6 clears
        // 6.
        if (column + 2 < screen.width() && char_width(screen.at(column + 1, row).ch) == 2) {
            Cell& orphan = screen.at(column + 2, row);
            if (orphan.is_right_half()) orphan.ch = U' ';
        }
        if (column + 1 < screen.width()) {
            target = Cell{ch, style};
            screen.at(column + 1, row) = Cell{0, style};
        } else {
            target = Cell{U' ', style};
        }
        return;
    }
    target = Cell{ch, style};
}

int put_text_until(Screen& screen, int column, int row, int limit, std::string_view text, const Style& style) {
    // Clamping to the width lets callers pass any limit without drawing past the edge.
    limit = std::min(limit, screen.width());
    std::size_t pos = 0;
    while (pos < text.size()) {
        const char32_t ch = decode_utf8(text, pos);
        const int width = char_width(ch);
        // Zero-width characters are skipped before the limit test, so they never end the text. The
        // loop relies on decode_utf8 moving pos past each character.
        if (width == 0) continue;
        // A wide character that would only half fit ends the text instead of turning into a space.
        // E.g. with limit 10, column 9 and width 2, 11 > 10, so the loop breaks and the function
        // returns 9.
        if (column + width > limit) break;
        put_char(screen, column, row, ch, style);
        column += width;
    }
    return column;
}

int put_text(Screen& screen, int column, int row, std::string_view text, const Style& style) {
    return put_text_until(screen, column, row, screen.width(), text, style);
}

int put_text_right(Screen& screen, int end_column, int row, std::string_view text, const Style& style) {
    // Working in long long keeps the subtraction from wrapping. E.g. end 5 with text width 8 gives
    // -3, clamped to 0, and the text then runs on past column 5.
    const long long start = static_cast<long long>(end_column) - static_cast<long long>(text_width(text));
    return put_text(screen, static_cast<int>(std::max<long long>(start, 0)), row, text, style);
}

int put_text_centered(Screen& screen, int row, std::string_view text, const Style& style) {
    const std::size_t width = text_width(text);
    const std::size_t screen_width = static_cast<std::size_t>(screen.width());
    // On an 80-column screen, text 11 wide starts at (80 - 11) / 2 = 34. Comparing as size_t first
    // keeps the subtraction from going negative.
    const int start = width > screen_width ? 0 : static_cast<int>((screen_width - width) / 2);
    return put_text(screen, start, row, text, style);
}

std::string to_plain_text(const Screen& screen) {
    std::string out;
    // Each row reserves one extra byte for its line feed.
    out.reserve(static_cast<std::size_t>(screen.width() + 1) * static_cast<std::size_t>(screen.height()));
    std::string line;
    for (int r = 0; r < screen.height(); ++r) {
        line.clear();
        for (const Cell& cell : screen.row(r))
            if (!cell.is_right_half()) append_utf8(line, cell.ch);
        out.append(trim_white_space_end(line));
        out.push_back('\n');
    }
    return out;
}

}  // namespace kelvo
