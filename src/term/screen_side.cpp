/*
 * Parses one side of a user-given screen size digit by digit, so the range check runs before the
 * value can overflow.
 */
#include "term/screen_side.h"

#include "text/utf8.h"

namespace kelvo {

std::optional<int> parse_screen_side(std::string_view value) {
    std::string_view text = trim_white_space(value);
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    if (text.empty()) return std::nullopt;
    int number = 0;
    for (const char c : text) {
        if (c < '0' || c > '9') return std::nullopt;
        number = number * 10 + (c - '0');
        if (number > 1000) return std::nullopt;  // also keeps long digit strings from overflowing
    }
    // Only all-zero inputs such as "0" or "+00" reach here.
    if (number < 1) return std::nullopt;
    return number;
}

}  // namespace kelvo
