/*
 * Integer division truncates, so 9,999,999 bytes show as "9999 KB" and 10,000,000 as "10 MB".
 */
#include "text/byte_size.h"

namespace kelvo {

std::string byte_size_text(std::uint64_t bytes) {
    if (bytes < 10'000) return std::to_string(bytes) + " B";
    if (bytes < 10'000'000) return std::to_string(bytes / 1'000) + " KB";
    return std::to_string(bytes / 1'000'000) + " MB";
}

}  // namespace kelvo
