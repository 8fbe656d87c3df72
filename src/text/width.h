// Measuring text in terminal columns, which is how everything on the screen is laid out.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace kelvo {

// Columns a character takes: 0 (controls, combining marks, other invisible characters),
// 1, or 2 (East Asian wide and full-width characters, emoji shown as pictures).
int char_width(char32_t cp);

// Sum of char_width over the text's characters (invalid bytes count as U+FFFD, width 1).
std::size_t text_width(std::string_view text);

// The text itself when it fits in width columns; otherwise its longest beginning that leaves one
// column free, followed by the ellipsis. Width 0 gives an empty text.
std::string fit_width(std::string_view text, std::size_t width, char32_t ellipsis);

}  // namespace kelvo
