// Strict readers for the numbers in addresses and HTTP heads: digits only, an optional leading
// '+', nothing else, no overflow. Anything that does not fit is refused rather than clamped.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace kelvo {

// A port or status code: decimal, 0 to 65535.
std::optional<std::uint16_t> parse_u16_decimal(std::string_view text);

// A Content-Length value.
std::optional<std::uint64_t> parse_u64_decimal(std::string_view text);

// A chunk size: hexadecimal digits in either case.
std::optional<std::uint64_t> parse_u64_hex(std::string_view text);


}  // namespace kelvo
