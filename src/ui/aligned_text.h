// Right-aligned notes inside an area of the screen, for the Chat view's markers and notes.
#pragma once

#include <algorithm>
#include <string>
#include <string_view>

#include "text/width.h"
#include "ui/screen.h"

namespace kelvo {

// Draws the text so that it ends just before end_column, starting no further left than `left`;
// a text wider than that room is cut at its end rather than drawn past end_column.
inline int put_text_right_within(Screen& screen, int left, int end_column, int row, std::string_view text,
                                 const Style& style) {
    const long long width = static_cast<long long>(text_width(text));
    const long long start = std::max<long long>(static_cast<long long>(end_column) - width, left);
    return put_text_until(screen, static_cast<int>(start), row, end_column, text, style);
}

// " text ": a note set off by one space on each side.
inline std::string spaced(std::string_view text) {
    std::string out;
    out.reserve(text.size() + 2);
    out += ' ';
    out += text;
    out += ' ';
    return out;
}

}  // namespace kelvo
