/*
 * Draws a filled, framed rectangle in three passes: spaces in the fill style over the part of the
 * rectangle that is on screen, then the corners and edges, then an optional title over the top
 * edge. Each pass overwrites the one before, so the title sits on top of the frame.
 */
#include "ui/box.h"

#include <algorithm>
#include <string>

#include "text/width.h"

namespace kelvo {

void draw_box(Screen& screen, int x, int y, int width, int height, const Style& fill, const Style& border,
              const GlyphSet& glyphs, const std::optional<BoxTitle>& title) {
    if (width <= 1 || height <= 1) return;
    const int right = x + width - 1;
    const int bottom = y + height - 1;

    // The fill loops are clamped to the screen, so a box that runs off any side fills only its
    // visible cells.
    for (int r = std::max(y, 0); r <= std::min(bottom, screen.height() - 1); ++r)
        for (int c = std::max(x, 0); c <= std::min(right, screen.width() - 1); ++c)
            put_char(screen, c, r, U' ', fill);

    // Only the background comes from fill, so the frame blends with the filled interior whatever
    // background the border style has.
    Style line = border;
    line.bg = fill.bg;
    put_char(screen, x, y, glyphs.top_left, line);
    put_char(screen, right, y, glyphs.top_right, line);
    put_char(screen, x, bottom, glyphs.bottom_left, line);
    put_char(screen, right, bottom, glyphs.bottom_right, line);
    for (int c = std::max(x + 1, 0); c < std::min(right, screen.width()); ++c) {
        put_char(screen, c, y, glyphs.horizontal, line);
        put_char(screen, c, bottom, glyphs.horizontal, line);
    }
    for (int r = std::max(y + 1, 0); r < std::min(bottom, screen.height()); ++r) {
        put_char(screen, x, r, glyphs.vertical, line);
        put_char(screen, right, r, glyphs.vertical, line);
    }

    // Example: width 20 fits the title to 14 columns; with its two spaces it takes at most x + 2
    // to x + 17, leaving x + 18 as border before the corner at x + 19.
    if (title && width > 6) {
        std::string framed = " ";
        framed += fit_width(title->text, static_cast<std::size_t>(width - 6), glyphs.ellipsis);
        framed += ' ';
        put_text_until(screen, x + 2, y, right, framed, title->style);
    }
}

}  // namespace kelvo
