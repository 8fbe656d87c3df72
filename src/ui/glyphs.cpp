#include "ui/glyphs.h"

namespace kelvo {

const GlyphSet& GlyphSet::unicode() {
    static constexpr GlyphSet glyphs{
        .horizontal = U'\u2500',
        .vertical = U'\u2502',
        .top_left = U'\u250C',
        .top_right = U'\u2510',
        .bottom_left = U'\u2514',
        .bottom_right = U'\u2518',
        .heavy_horizontal = U'\u2501',
        .up_triangle = U'\u25B2',
        .pointer = U'\u203A',
        .full_block = U'\u2588',
        .light_shade = U'\u2591',
        .diamond = U'\u25C6',
        .check_mark = U'\u2713',
        .small_down_triangle = U'\u25BE',
        .bullet = U'\u2022',
        .ellipsis = U'\u2026',
        .down_triangle = U'\u25BC',
        .up_arrow = U'\u2191',
        .down_arrow = U'\u2193',
        .row_marker = U'>',
        .middle_dot = U'\u00B7',
        .right_triangle = U'\u25B8',
        .left_triangle = U'\u25C2',
    };
    return glyphs;
}

const GlyphSet& GlyphSet::ascii() {
    // Several fields share a character here: all four corners and check_mark are '+', the three
    // downward markers are 'v', and bullet and diamond are '*', so ASCII output cannot tell these
    // apart.
    static constexpr GlyphSet glyphs{
        .horizontal = U'-',
        .vertical = U'|',
        .top_left = U'+',
        .top_right = U'+',
        .bottom_left = U'+',
        .bottom_right = U'+',
        .heavy_horizontal = U'=',
        .up_triangle = U'^',
        .pointer = U'>',
        .full_block = U'#',
        .light_shade = U'.',
        .diamond = U'*',
        .check_mark = U'+',
        .small_down_triangle = U'v',
        .bullet = U'*',
        .ellipsis = U'~',
        .down_triangle = U'v',
        .up_arrow = U'^',
        .down_arrow = U'v',
        .row_marker = U'>',
        .middle_dot = U'.',
        .right_triangle = U'>',
        .left_triangle = U'<',
    };
    return glyphs;
}

// This is the only point where the terminal's capability picks a set.
const GlyphSet& GlyphSet::choose(bool unicode_terminal) { return unicode_terminal ? unicode() : ascii(); }

}  // namespace kelvo
