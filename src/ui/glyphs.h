// The characters used for frames and markers, in Unicode or plain ASCII.
#pragma once

namespace kelvo {

struct GlyphSet {
    char32_t horizontal;
    char32_t vertical;
    char32_t top_left;
    char32_t top_right;
    char32_t bottom_left;
    char32_t bottom_right;
    char32_t heavy_horizontal;
    char32_t up_triangle;
    char32_t pointer;
    char32_t full_block;
    char32_t light_shade;
    char32_t diamond;
    char32_t check_mark;
    char32_t small_down_triangle;
    char32_t bullet;
    char32_t ellipsis;
    char32_t down_triangle;
    char32_t up_arrow;
    char32_t down_arrow;
    char32_t row_marker;
    char32_t middle_dot;
    char32_t right_triangle;
    char32_t left_triangle;

    static const GlyphSet& unicode();
    static const GlyphSet& ascii();
    // Unicode glyphs when the terminal is taken to handle UTF-8, ASCII otherwise.
    static const GlyphSet& choose(bool unicode_terminal);
};

}  // namespace kelvo
