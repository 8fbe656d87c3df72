/*
 * Parses strict unsigned numbers in base 10 or 16 through one template, each public reader only
 * choosing the base and the largest allowed value. One optional '+' may lead, then one or more
 * digits; a '-', spaces, a "0x" prefix or an empty text all fail. Values above the limit fail
 * instead of wrapping.
 */
#include "text/number_text.h"

#include <limits>

namespace kelvo {
namespace {

int digit_value(char c, unsigned base) {
    int value = -1;
    if (c >= '0' && c <= '9') {
        value = c - '0';
    } else if (c >= 'a' && c <= 'f') {
        value = c - 'a' + 10;
    } else if (c >= 'A' && c <= 'F') {
        value = c - 'A' + 10;
    }
    // A digit must be below the base, so in base 10 the letter "a" gives -1.
    return value >= 0 && static_cast<unsigned>(value) < base ? value : -1;
}

// The base is a constant so that the overflow check divides by a constant: chunk sizes are read
// once per piece of a streamed reply.
template <unsigned base>
std::optional<std::uint64_t> parse_unsigned(std::string_view text, std::uint64_t max) {
    if (text.starts_with('+')) text.remove_prefix(1);
    if (text.empty()) return std::nullopt;
    std::uint64_t value = 0;
    for (char c : text) {
        const int digit = digit_value(c, base);
        if (digit < 0) return std::nullopt;
        // Checks value * base + digit <= max without overflowing: for max 65535, value 6553 and
        // digit 6, (65535 - 6) / 10 = 6552 is below 6553, so "65536" fails while "65535" passes.
        if (value > (max - static_cast<std::uint64_t>(digit)) / base) return std::nullopt;
        value = value * base + static_cast<std::uint64_t>(digit);
    }
    return value;
}

}  // namespace

std::optional<std::uint16_t> parse_u16_decimal(std::string_view text) {
    const auto value = parse_unsigned<10>(text, std::numeric_limits<std::uint16_t>::max());
    if (!value) return std::nullopt;
    // The cast keeps every digit, because parse_unsigned already held the value to 65535.
    return static_cast<std::uint16_t>(*value);
}

std::optional<std::uint64_t> parse_u64_decimal(std::string_view text) {
    return parse_unsigned<10>(text, std::numeric_limits<std::uint64_t>::max());
}

std::optional<std::uint64_t> parse_u64_hex(std::string_view text) {
    return parse_unsigned<16>(text, std::numeric_limits<std::uint64_t>::max());
}


}  // namespace kelvo
