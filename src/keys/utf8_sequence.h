// The UTF-8 check the input decoder needs: how far the bytes at the front form a character, so
// that a character split across reads can wait for the rest.
#pragma once

#include <cstddef>
#include <string_view>

namespace kelvo::key_bytes {

struct Utf8Sequence {
    std::size_t length = 0;        // length of a complete valid sequence, else 0
    std::size_t valid_prefix = 0;  // leading bytes that could still begin a valid sequence
    char32_t code_point = 0;       // the character, when complete
};

// Looks at the sequence that starts with a byte of 0x80 or more. Overlong forms, surrogates
// and values past U+10FFFF are invalid from the first byte that shows it.
inline Utf8Sequence utf8_sequence(std::string_view bytes) {
    const auto at = [&](std::size_t k) { return static_cast<unsigned char>(bytes[k]); };
    const unsigned char lead = at(0);
    std::size_t length;
    char32_t value;
    unsigned char low = 0x80, high = 0xBF;  // allowed range of the second byte
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        value = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        value = lead & 0x0F;
        if (lead == 0xE0) low = 0xA0;
        if (lead == 0xED) high = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        value = lead & 0x07;
        if (lead == 0xF0) low = 0x90;
        if (lead == 0xF4) high = 0x8F;
    } else {
        return {};
    }
    std::size_t k = 1;
    while (k < length && k < bytes.size()) {
        const unsigned char b = at(k);
        const bool fits = k == 1 ? (b >= low && b <= high) : (b & 0xC0) == 0x80;
        if (!fits) break;
        value = (value << 6) | (b & 0x3F);
        ++k;
    }
    if (k == length) return {length, k, value};
    return {0, k, 0};
}

// True when the sequence is not complete only because the bytes ran out.
inline bool utf8_incomplete(std::string_view bytes, const Utf8Sequence& sequence) {
    return sequence.length == 0 && sequence.valid_prefix > 0 && sequence.valid_prefix == bytes.size();
}

}  // namespace kelvo::key_bytes
