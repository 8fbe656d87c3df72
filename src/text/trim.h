// Small text checks used on command-line values, environment values and hand-edited files.
#pragma once

#include <string>
#include <string_view>

namespace kelvo {

// True when the bytes are well-formed UTF-8 (no overlongs, surrogates or values past U+10FFFF).
bool is_valid_utf8(std::string_view text);

// Removes Unicode white space (as in the White_Space property) from both ends of valid UTF-8 text.
std::string_view trim_unicode_space(std::string_view text);

}  // namespace kelvo
