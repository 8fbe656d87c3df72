// Helpers shared by the JSON reader, writers and error locator; not for use outside src/json.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

namespace kelvo::json_detail {

// One step of UTF-8 decoding at p (p < end). A valid sequence gives its length and valid=true.
// An invalid one gives the length of its maximal ill-formed prefix (at least 1) and valid=false,
// which is exactly the stretch one U+FFFD replaces.
struct Utf8Step {
    std::size_t length;
    bool valid;
};
Utf8Step utf8_step(const unsigned char* p, const unsigned char* end);

// Converts a token that already matches the JSON number grammar. False when it does not fit a
// finite double (too large); values too small to represent read as zero of the same sign.
bool decimal_to_double(const char* first, const char* last, double& out);

// Appends a Number as both writers spell it: whole numbers below 1e15 as integers, other finite
// values as the shortest round-trip decimal without exponent, non-finite values as null.
void append_number(std::string& out, double number);

// Eight bytes at a time: these scans skip runs of ordinary bytes quickly.
inline constexpr std::uint64_t kOnes = 0x0101010101010101ULL;
inline constexpr std::uint64_t kHighs = 0x8080808080808080ULL;

inline std::uint64_t load8(const char* p) {
    std::uint64_t v;
    std::memcpy(&v, p, 8);
    return v;
}

// High bit set in each byte of v equal to b; exact for the lowest such byte.
inline std::uint64_t bytes_equal(std::uint64_t v, unsigned char b) {
    std::uint64_t x = v ^ (kOnes * b);
    return (x - kOnes) & ~x & kHighs;
}

// High bit set in each byte of v below n (n <= 128); exact for the lowest such byte.
inline std::uint64_t bytes_below(std::uint64_t v, unsigned char n) {
    return (v - kOnes * n) & ~v & kHighs;
}

// Index of the first flagged byte in a non-zero mask from the functions above. Where the byte
// order does not allow telling, 0: callers always check byte by byte from the index on.
inline unsigned first_flagged(std::uint64_t mask) {
    if constexpr (std::endian::native == std::endian::little) {
        return static_cast<unsigned>(std::countr_zero(mask)) / 8;
    } else {
        (void)mask;
        return 0;
    }
}

}  // namespace kelvo::json_detail
