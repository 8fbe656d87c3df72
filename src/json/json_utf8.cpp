#include "json/json_detail.h"

#include <string_view>

#include "text/utf8.h"

namespace kelvo::json_detail {

Utf8Step utf8_step(const unsigned char* p, const unsigned char* end) {
    if (*p < 0x80) return {1, true};
    const std::string_view rest(reinterpret_cast<const char*>(p), static_cast<std::size_t>(end - p));
    std::size_t length = 0;
    const char32_t c = decode_utf8(rest, length);
    // decode_utf8 gives U+FFFD for a bad sequence; a real U+FFFD is its own three bytes.
    const bool valid = c != kReplacementChar || rest.substr(0, length) == "\xEF\xBF\xBD";
    return {length, valid};
}

}  // namespace kelvo::json_detail
