// Character classes of JSON text, shared by the reader and the checks that build no values.
#pragma once

#include <cstddef>

namespace kelvo {

// The reader's nesting limit: this many arrays and objects may be open at once.
inline constexpr std::size_t kMaxJsonDepth = 128;

inline constexpr bool is_ascii_digit(char c) { return c >= '0' && c <= '9'; }

inline constexpr bool is_hex_digit(char c) {
    return is_ascii_digit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

// A byte that may stand in a number: after a number's end, one of these means a bad number.
inline constexpr bool is_number_byte(char c) {
    return is_ascii_digit(c) || c == '+' || c == '-' || c == '.' || c == 'e' || c == 'E';
}

}  // namespace kelvo
