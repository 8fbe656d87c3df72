// SHA-256 (FIPS 180-4), for naming the pictures kept beside a chat by what they hold.
#pragma once

#include <string>
#include <string_view>

namespace kelvo {

// The digest of the bytes as 64 lowercase hexadecimal digits.
std::string sha256_hex(std::string_view bytes);

// True for text of exactly 64 lowercase hexadecimal digits, as sha256_hex gives.
bool is_sha256_hex(std::string_view text);

}  // namespace kelvo
