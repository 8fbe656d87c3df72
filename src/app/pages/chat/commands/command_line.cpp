/*
 * Parses what was typed after the slash. It splits the command word from its argument at the first
 * white space, decoding UTF-8 to find it, and reads whole numbers with an overflow check.
 */
#include "app/pages/chat/commands/command_line.h"

#include <limits>

#include "text/ascii.h"
#include "text/utf8.h"

namespace kelvo {

CommandLine read_command_line(std::string_view text) {
    // Text made only of slashes leaves an empty word and an empty argument.
    const std::size_t first = text.find_first_not_of('/');
    return split_first_word(first == std::string_view::npos ? "" : text.substr(first));
}

CommandLine split_first_word(std::string_view text) {
    const std::string_view rest = trim_white_space(text);
    std::size_t pos = 0;
    std::size_t word_end = rest.size();
    // decode_utf8 moves pos past one character, so start keeps that character's first byte.
    // Without any white space, the whole trimmed text is the word.
    while (pos < rest.size()) {
        const std::size_t start = pos;
        if (is_white_space(decode_utf8(rest, pos))) {
            word_end = start;
            break;
        }
    }
    // Only the word is lower-cased; the argument keeps its case.
    return {ascii_lower(rest.substr(0, word_end)), std::string(trim_white_space(rest.substr(word_end)))};
}

std::optional<std::uint64_t> read_whole_number(std::string_view text) {
    // Only one "+" is removed: "+" alone becomes empty and is refused, and "++1" fails on its
    // second "+".
    if (text.starts_with('+')) text.remove_prefix(1);
    if (text.empty()) return std::nullopt;
    constexpr std::uint64_t kMost = std::numeric_limits<std::uint64_t>::max();
    std::uint64_t value = 0;
    for (const char c : text) {
        if (c < '0' || c > '9') return std::nullopt;
        const auto digit = static_cast<std::uint64_t>(c - '0');
        // value * 10 + digit fits only if value is at most (max - digit) / 10. Example:
        // 1844674407370955161 passes with digit 5, giving the maximum, but fails with digit 6.
        if (value > (kMost - digit) / 10) return std::nullopt;
        value = value * 10 + digit;
    }
    return value;
}

}  // namespace kelvo
