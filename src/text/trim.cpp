/*
 * Checks and trims UTF-8 text with a private sequence validator and decoder. utf8_sequence_length
 * decides whether a well-formed character starts at a position and how long it is. decode trusts
 * that length and turns the bytes into a code point. is_valid_utf8 and trim_unicode_space both
 * walk the text with these two, and trimming stops at the first ill-formed sequence from either
 * end.
 */
#include "text/trim.h"

#include <cstdint>

namespace kelvo {
namespace {

// Length of the well-formed UTF-8 sequence at text[i], or 0 when the bytes there are not one.
std::size_t utf8_sequence_length(std::string_view text, std::size_t i) {
    const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
    const unsigned char lead = byte(i);
    if (lead < 0x80) return 1;
    std::size_t length;
    // Narrowing the second byte's range by lead byte excludes overlong forms (E0, F0), surrogates
    // (ED) and values past U+10FFFF (F4); the range also requires that byte to be a continuation
    // byte.
    unsigned char low = 0x80, high = 0xBF;  // allowed range of the second byte
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        if (lead == 0xE0) low = 0xA0;
        if (lead == 0xED) high = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        if (lead == 0xF0) low = 0x90;
        if (lead == 0xF4) high = 0x8F;
    } else {
        return 0;
    }
    // A sequence cut off by the end of the text is rejected before any byte past the end is read.
    if (i + length > text.size()) return 0;
    if (byte(i + 1) < low || byte(i + 1) > high) return 0;
    for (std::size_t k = 2; k < length; ++k) {
        if ((byte(i + k) & 0xC0) != 0x80) return 0;
    }
    return length;
}

bool is_space_code_point(std::uint32_t c) {
    return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680 ||
           (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F ||
           c == 0x205F || c == 0x3000;
}

// Requires a length from utf8_sequence_length; for C3 A9 it gives (0x03 << 6) | 0x29 = 0xE9.
std::uint32_t decode(std::string_view text, std::size_t i, std::size_t length) {
    const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
    switch (length) {
        case 1: return byte(i);
        case 2: return ((byte(i) & 0x1Fu) << 6) | (byte(i + 1) & 0x3Fu);
        case 3: return ((byte(i) & 0x0Fu) << 12) | ((byte(i + 1) & 0x3Fu) << 6) | (byte(i + 2) & 0x3Fu);
        default:
            return ((byte(i) & 0x07u) << 18) | ((byte(i + 1) & 0x3Fu) << 12) |
                   ((byte(i + 2) & 0x3Fu) << 6) | (byte(i + 3) & 0x3Fu);
    }
}

}  // namespace

bool is_valid_utf8(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size()) {
        // Plain ASCII runs are by far the common case.
        if (static_cast<unsigned char>(text[i]) < 0x80) {
            ++i;
            continue;
        }
        const std::size_t length = utf8_sequence_length(text, i);
        if (length == 0) return false;
        i += length;
    }
    return true;
}

std::string_view trim_unicode_space(std::string_view text) {
    // Leading side: step forward over white space characters.
    std::size_t begin = 0;
    while (begin < text.size()) {
        const std::size_t length = utf8_sequence_length(text, begin);
        if (length == 0 || !is_space_code_point(decode(text, begin, length))) break;
        begin += length;
    }
    // Trailing side: find the start of each last character by skipping continuation bytes.
    std::size_t end = text.size();
    while (end > begin) {
        std::size_t start = end - 1;
        while (start > begin && (static_cast<unsigned char>(text[start]) & 0xC0) == 0x80) --start;
        const std::size_t length = utf8_sequence_length(text, start);
        // A length other than end - start means the last bytes are a stray run of continuation
        // bytes or a cut sequence, and these are not trimmed; for a trailing C2 A0 the step back
        // lands on C2, the length 2 matches, and U+00A0 is removed.
        if (length != end - start || !is_space_code_point(decode(text, start, length))) break;
        end = start;
    }
    return text.substr(begin, end - begin);
}

}  // namespace kelvo
