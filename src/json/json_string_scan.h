// Quick looks at JSON string text as written, shared by the writer and the scans that check JSON
// without building values (stream lines, chat files before they are saved).
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "json/json_chars.h"

namespace kelvo {

// Which bytes end a run of plain string bytes.
enum class PlainStringStops {
    QuoteOrBackslash,       // for text already known to be UTF-8
    AlsoNonAscii,           // and every byte past ASCII, whose UTF-8 the caller checks
    AlsoNonAsciiOrControl,  // and bytes below 0x20, which a writer escapes
};

// How many bytes from p on (size of them) are plain, looked at sixteen at a time as one vector
// (the compiler's vector types: SSE2 on x86-64, NEON on arm64). It stops at the first stop byte or
// where fewer than sixteen bytes are left, so callers finish byte by byte.
template <PlainStringStops kStops>
inline std::size_t plain_string_run(const char* p, std::size_t size) {
    using Bytes = unsigned char __attribute__((vector_size(16)));
    std::size_t done = 0;
    if constexpr (std::endian::native == std::endian::little) {
        while (size - done >= 16) {
            Bytes v;
            std::memcpy(&v, p + done, 16);
            auto stops = (v == '"') | (v == '\\');  // a lane of ones where it stops
            if constexpr (kStops == PlainStringStops::AlsoNonAscii) stops |= v >= 0x80;
            // Bytes below 0x20 wrap round to 0xE0 and above: one comparison finds them and the
            // non-ASCII ones (DEL, 0x7F, is plain).
            if constexpr (kStops == PlainStringStops::AlsoNonAsciiOrControl) {
                stops |= static_cast<Bytes>(v - 0x20) >= 0x60;
            }
            std::uint64_t low;
            std::uint64_t high;
            std::memcpy(&low, &stops, 8);
            std::memcpy(&high, reinterpret_cast<const char*>(&stops) + 8, 8);
            if ((low | high) != 0) {
                return done + (low != 0 ? static_cast<std::size_t>(std::countr_zero(low)) / 8
                                        : 8 + static_cast<std::size_t>(std::countr_zero(high)) / 8);
            }
            done += 16;
        }
    }
    return done;
}

// The length of the escape whose backslash is at p (left bytes from there): 2 for a one-letter
// escape, 6 for \uXXXX, 0 when it is not an escape JSON allows. Surrogate pairing is the reader's
// business: each half is a well-formed escape here.
inline std::size_t json_escape_length(const char* p, std::size_t left) {
    if (left < 2) return 0;
    switch (p[1]) {
        case '"':
        case '\\':
        case '/':
        case 'b':
        case 'f':
        case 'n':
        case 'r':
        case 't':
            return 2;
        case 'u':
            return left >= 6 && is_hex_digit(p[2]) && is_hex_digit(p[3]) && is_hex_digit(p[4]) &&
                           is_hex_digit(p[5])
                       ? 6
                       : 0;
        default:
            return 0;
    }
}

}  // namespace kelvo
