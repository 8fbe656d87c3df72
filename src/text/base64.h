// Standard Base64 (the RFC 4648 alphabet, padded with '='), for the terminal's clipboard sequence.
#pragma once

#include <string>
#include <string_view>

namespace kelvo {

std::string base64_encode(std::string_view bytes);

}  // namespace kelvo
