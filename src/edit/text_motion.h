// Positions in edited text: character, line and word boundaries as byte offsets into valid UTF-8.
// The editor keeps its text valid, so stepping back only has to skip continuation bytes.
#pragma once

#include <cstddef>
#include <string_view>

namespace kelvo {

// Number of code points in valid UTF-8 text.
std::size_t code_point_count(std::string_view text);

// Offset of the character before pos (pos > 0), and of the one after the character at pos
// (pos < size).
std::size_t previous_char(std::string_view text, std::size_t pos);
std::size_t next_char(std::string_view text, std::size_t pos);

// Offset after the line break before pos (0 on the first line), and of the line break at or after
// pos (the size on the last line).
std::size_t line_start(std::string_view text, std::size_t pos);
std::size_t line_end(std::string_view text, std::size_t pos);

// Back over white space, then back over the rest: the start of the word before pos.
std::size_t word_start_before(std::string_view text, std::size_t pos);
// Forward over white space, then forward over the rest: the end of the word after pos.
std::size_t word_end_after(std::string_view text, std::size_t pos);

// Moves forward count code points from pos, stopping at limit.
std::size_t advance_chars(std::string_view text, std::size_t pos, std::size_t count, std::size_t limit);

// Offset just after the first count code points (the size when the text is shorter).
std::size_t prefix_bytes(std::string_view text, std::size_t count);

}  // namespace kelvo
