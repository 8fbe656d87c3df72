// Unicode lower case, used wherever texts are compared without regard to case (table search,
// sorting by text, matching in choice lists).
#pragma once

#include <string>
#include <string_view>

namespace kelvo {

// The simple (one character to one character) Unicode lower-case mapping; characters without
// one are returned unchanged.
char32_t lower_case_char(char32_t cp);

// The text with every character mapped by lower_case_char; ill-formed UTF-8 reads as U+FFFD.
std::string lower_case(std::string_view text);

}  // namespace kelvo
