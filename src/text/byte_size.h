// A file's size as a short text: up to 9,999 bytes "{n} B", up to 9,999,999 "{n} KB" (thousands),
// above that "{n} MB" (millions), the numbers cut down, never rounded up.
#pragma once

#include <cstdint>
#include <string>

namespace kelvo {

std::string byte_size_text(std::uint64_t bytes);

}  // namespace kelvo
