// UTF-8 decoding and encoding shared by everything that handles text. Invalid input never fails:
// each ill-formed byte sequence reads as one U+FFFD.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace kelvo {

inline constexpr char32_t kReplacementChar = 0xFFFD;
// U+FFFD in UTF-8.
inline constexpr std::string_view kReplacementUtf8 = "\xEF\xBF\xBD";

// C0 and C1 control characters and DEL: never shown or taken as typed text as they are.
inline constexpr bool is_control_character(char32_t cp) { return cp < 0x20 || (cp >= 0x7F && cp <= 0x9F); }

// The length of the well-formed UTF-8 sequence of two to four bytes at p (with `left` bytes from
// p on), or 0 when the bytes there are not one: overlong forms, surrogates and values past
// U+10FFFF are not. Inline because the JSON writer and the chat check call it for every
// non-ASCII character.
inline std::size_t utf8_sequence_length(const unsigned char* p, std::size_t left) {
    const unsigned char lead = p[0];
    const auto continuation = [](unsigned char b) { return (b & 0xC0) == 0x80; };
    if (lead >= 0xC2 && lead <= 0xDF) return left >= 2 && continuation(p[1]) ? 2 : 0;
    if (lead >= 0xE0 && lead <= 0xEF) {
        // The first continuation byte's range rules out overlong forms and surrogates.
        const unsigned char lo = lead == 0xE0 ? 0xA0 : 0x80;
        const unsigned char hi = lead == 0xED ? 0x9F : 0xBF;
        return left >= 3 && p[1] >= lo && p[1] <= hi && continuation(p[2]) ? 3 : 0;
    }
    if (lead >= 0xF0 && lead <= 0xF4) {
        const unsigned char lo = lead == 0xF0 ? 0x90 : 0x80;
        const unsigned char hi = lead == 0xF4 ? 0x8F : 0xBF;
        return left >= 4 && p[1] >= lo && p[1] <= hi && continuation(p[2]) && continuation(p[3]) ? 4 : 0;
    }
    return 0;
}

// Decodes the code point that starts at text[pos] and moves pos past it. Requires pos < text.size().
// A byte that cannot start a character, or a sequence cut short, yields U+FFFD and consumes the
// longest valid beginning of a sequence (at least one byte), so decoding always makes progress.
char32_t decode_utf8(std::string_view text, std::size_t& pos);

// True when the whole text is well-formed UTF-8 (no overlong forms, surrogates or values past U+10FFFF).
bool is_valid_utf8(std::string_view text);

// The text with every ill-formed sequence replaced by U+FFFD.
std::string to_valid_utf8(std::string_view text);

// Appends the UTF-8 form of cp; surrogates and values past U+10FFFF are written as U+FFFD.
void append_utf8(std::string& out, char32_t cp);
std::string utf8_encode(char32_t cp);

// Writes the UTF-8 form of cp at out (room for 4 bytes needed) and returns the byte count.
std::size_t encode_utf8(char32_t cp, char* out);

// The Unicode White_Space property.
bool is_white_space(char32_t cp);

// The first `count` code points of the text (all of it when it is shorter).
std::string_view first_characters(std::string_view text, std::size_t count);

// The text without leading and trailing Unicode white space.
std::string_view trim_white_space(std::string_view text);
std::string_view trim_white_space_end(std::string_view text);

}  // namespace kelvo
