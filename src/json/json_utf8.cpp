// UTF-8 checks used when reading strings, locating errors and writing strings.
#include "json/json_detail.h"

namespace kelvo::json_detail {

Utf8Step utf8_step(const unsigned char* p, const unsigned char* end) {
    const unsigned lead = p[0];
    if (lead < 0x80) return {1, true};
    // Allowed range of the first continuation byte; later ones are always 80..BF. These ranges
    // shut out overlong forms, surrogates and values above U+10FFFF.
    unsigned low = 0x80;
    unsigned high = 0xBF;
    std::size_t continuations;
    if (lead >= 0xC2 && lead <= 0xDF) {
        continuations = 1;
    } else if (lead == 0xE0) {
        continuations = 2;
        low = 0xA0;
    } else if (lead == 0xED) {
        continuations = 2;
        high = 0x9F;
    } else if (lead >= 0xE1 && lead <= 0xEF) {
        continuations = 2;
    } else if (lead == 0xF0) {
        continuations = 3;
        low = 0x90;
    } else if (lead == 0xF4) {
        continuations = 3;
        high = 0x8F;
    } else if (lead >= 0xF1 && lead <= 0xF3) {
        continuations = 3;
    } else {
        return {1, false};
    }
    for (std::size_t k = 1; k <= continuations; ++k) {
        if (p + k >= end) return {k, false};
        const unsigned byte = p[k];
        if (byte < low || byte > high) return {k, false};
        low = 0x80;
        high = 0xBF;
    }
    return {continuations + 1, true};
}

bool valid_utf8(const char* data, std::size_t size) {
    const auto* p = reinterpret_cast<const unsigned char*>(data);
    const auto* end = p + size;
    while (p != end) {
        // Skip ASCII eight bytes at a time; chat text is mostly ASCII.
        while (end - p >= 8 && (load8(reinterpret_cast<const char*>(p)) & kHighs) == 0) p += 8;
        while (p != end && *p < 0x80) ++p;
        if (p == end) break;
        const Utf8Step step = utf8_step(p, end);
        if (!step.valid) return false;
        p += step.length;
    }
    return true;
}

void append_utf8(std::string& out, std::uint32_t cp) {
    char buf[4];
    std::size_t n;
    if (cp < 0x80) {
        buf[0] = static_cast<char>(cp);
        n = 1;
    } else if (cp < 0x800) {
        buf[0] = static_cast<char>(0xC0 | (cp >> 6));
        buf[1] = static_cast<char>(0x80 | (cp & 0x3F));
        n = 2;
    } else if (cp < 0x10000) {
        buf[0] = static_cast<char>(0xE0 | (cp >> 12));
        buf[1] = static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        buf[2] = static_cast<char>(0x80 | (cp & 0x3F));
        n = 3;
    } else {
        buf[0] = static_cast<char>(0xF0 | (cp >> 18));
        buf[1] = static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        buf[2] = static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        buf[3] = static_cast<char>(0x80 | (cp & 0x3F));
        n = 4;
    }
    out.append(buf, n);
}

}  // namespace kelvo::json_detail
