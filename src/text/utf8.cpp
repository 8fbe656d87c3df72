/*
 * Decodes, checks, repairs, encodes, measures and trims UTF-8, with decode_utf8 as the single
 * decoder the other functions share. It reads one character, moves the caller's position past it
 * and returns U+FFFD for anything ill-formed, so loops built on it always advance. is_valid_utf8
 * tells a real U+FFFD from a decoding failure by looking at the bytes consumed. The trimming
 * functions call decode_utf8 from both ends of the text.
 */
#include "text/utf8.h"

#include <cstdint>
#include <cstring>

namespace kelvo {

char32_t decode_utf8(std::string_view text, std::size_t& pos) {
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(pos);
    if (lead < 0x80) {
        ++pos;
        return lead;
    }
    // Each lead byte allows a narrower range for its first continuation byte; this is what rules
    // out overlong forms, surrogates and values past U+10FFFF.
    int more = 0;
    unsigned char lo = 0x80, hi = 0xBF;
    char32_t cp = 0;
    if (lead >= 0xC2 && lead <= 0xDF) {
        more = 1;
        cp = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        more = 2;
        cp = lead & 0x0F;
        if (lead == 0xE0) lo = 0xA0;
        if (lead == 0xED) hi = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        more = 3;
        cp = lead & 0x07;
        if (lead == 0xF0) lo = 0x90;
        if (lead == 0xF4) hi = 0x8F;
    } else {
        ++pos;
        return kReplacementChar;
    }
    ++pos;
    // Only the first continuation byte has a narrowed range; lo and hi are reset after it. A bad
    // byte is left unconsumed, so E2 82 41 gives U+FFFD for E2 82 and then 'A'.
    for (int i = 0; i < more; ++i) {
        if (pos >= text.size()) return kReplacementChar;
        const unsigned char next = byte(pos);
        if (next < lo || next > hi) return kReplacementChar;
        lo = 0x80;
        hi = 0xBF;
        cp = (cp << 6) | (next & 0x3F);
        ++pos;
    }
    return cp;
}

bool is_valid_utf8(std::string_view text) {
    const char* p = text.data();
    const char* const end = p + text.size();
    while (p != end) {
        // Most text is ASCII: skip it 32, then eight bytes at a time.
        while (end - p >= 32) {
            std::uint64_t blocks[4];
            std::memcpy(blocks, p, sizeof blocks);
            // memcpy lets the bytes be read as 64-bit words at any alignment; any high bit set in
            // the 32 bytes ends the fast skip.
            if (((blocks[0] | blocks[1] | blocks[2] | blocks[3]) & 0x8080808080808080ull) != 0) break;
            p += 32;
        }
        while (end - p >= 8) {
            std::uint64_t block;
            std::memcpy(&block, p, sizeof block);
            if ((block & 0x8080808080808080ull) != 0) break;
            p += 8;
        }
        while (p != end && static_cast<unsigned char>(*p) < 0x80) ++p;
        if (p == end) break;
        // One multi-byte sequence: decode it in place and make sure it was not a replacement.
        std::size_t pos = static_cast<std::size_t>(p - text.data());
        const std::size_t start = pos;
        // U+FFFD counts as a failure unless the three bytes consumed were EF BF BD, an encoded
        // U+FFFD already in the input.
        if (decode_utf8(text, pos) == kReplacementChar &&
            !(pos - start == 3 && text.compare(start, 3, "\xEF\xBF\xBD") == 0)) {
            return false;
        }
        p = text.data() + pos;
    }
    return true;
}

std::string to_valid_utf8(std::string_view text) {
    if (is_valid_utf8(text)) return std::string(text);
    std::string out;
    // A replacement turns one bad byte into three, hence the headroom; a genuine U+FFFD is written
    // back as the same three bytes.
    out.reserve(text.size() + 8);
    std::size_t pos = 0;
    while (pos < text.size()) {
        const std::size_t start = pos;
        const char32_t cp = decode_utf8(text, pos);
        if (cp == kReplacementChar)
            append_utf8(out, cp);
        else
            out.append(text.substr(start, pos - start));
    }
    return out;
}

std::size_t encode_utf8(char32_t cp, char* out) {
    if (cp < 0x80) {
        out[0] = static_cast<char>(cp);
        return 1;
    }
    if (cp < 0x800) {
        out[0] = static_cast<char>(0xC0 | (cp >> 6));
        out[1] = static_cast<char>(0x80 | (cp & 0x3F));
        return 2;
    }
    // Code points below 0x800 can be neither surrogates nor too large, so the check is only needed
    // from here on; 0x20AC then gives E2 82 AC.
    if ((cp >= 0xD800 && cp <= 0xDFFF) || cp > 0x10FFFF) cp = kReplacementChar;
    if (cp < 0x10000) {
        out[0] = static_cast<char>(0xE0 | (cp >> 12));
        out[1] = static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out[2] = static_cast<char>(0x80 | (cp & 0x3F));
        return 3;
    }
    out[0] = static_cast<char>(0xF0 | (cp >> 18));
    out[1] = static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out[2] = static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out[3] = static_cast<char>(0x80 | (cp & 0x3F));
    return 4;
}

void append_utf8(std::string& out, char32_t cp) {
    char buf[4];
    out.append(buf, encode_utf8(cp, buf));
}

std::string utf8_encode(char32_t cp) {
    std::string out;
    append_utf8(out, cp);
    return out;
}

bool is_white_space(char32_t cp) {
    switch (cp) {
        case 0x09: case 0x0A: case 0x0B: case 0x0C: case 0x0D: case 0x20:
        case 0x85: case 0xA0: case 0x1680:
        case 0x2028: case 0x2029: case 0x202F: case 0x205F: case 0x3000:
            return true;
        default:
            // Also the range U+2000 to U+200A, which the case list above leaves out.
            return cp >= 0x2000 && cp <= 0x200A;
    }
}

std::string_view trim_white_space_end(std::string_view text) {
    std::size_t end = text.size();
    while (end > 0) {
        // Step back to the start of the last character.
        std::size_t start = end - 1;
        // At most three continuation bytes are stepped over, since no character has more; a longer
        // run stays in place.
        while (start > 0 && end - start < 4 && (static_cast<unsigned char>(text[start]) & 0xC0) == 0x80)
            --start;
        std::size_t pos = start;
        const char32_t cp = decode_utf8(text, pos);
        // When decoding from start does not end exactly at end, the tail is stray bytes rather
        // than one character, and trimming stops.
        if (pos != end || !is_white_space(cp)) break;
        end = start;
    }
    return text.substr(0, end);
}

std::string_view trim_white_space(std::string_view text) {
    std::size_t begin = 0;
    while (begin < text.size()) {
        std::size_t pos = begin;
        // An ill-formed byte decodes to U+FFFD, which is not white space, so leading trimming
        // stops there.
        if (!is_white_space(decode_utf8(text, pos))) break;
        begin = pos;
    }
    return trim_white_space_end(text.substr(begin));
}

std::string_view first_characters(std::string_view text, std::size_t count) {
    std::size_t pos = 0;
    // Each ill-formed sequence counts as one character, because decode_utf8 consumes it as one;
    // count 0 gives an empty view.
    for (std::size_t taken = 0; taken < count && pos < text.size(); ++taken) decode_utf8(text, pos);
    return text.substr(0, pos);
}

}  // namespace kelvo
