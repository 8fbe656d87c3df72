// Standard Base64 (the RFC 4648 alphabet, padded with '='): for the terminal's clipboard
// sequence, and for pictures sent to models and carried in exported chat files.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace kelvo {

std::string base64_encode(std::string_view bytes);

// The bytes that padded Base64 text stands for; none when the text is not that (a character
// outside the alphabet, a length that is not a multiple of 4, padding anywhere but at the end,
// or padding bits that are not zero). Line breaks are not allowed either.
std::optional<std::string> base64_decode(std::string_view text);

}  // namespace kelvo
