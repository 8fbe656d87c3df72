// Whether a character is a letter or a digit in any script, for names made from free text.
#pragma once

namespace kelvo {

// The Unicode Alphabetic property, or a numeric general category (Nd, Nl, No): "é", "日", "々",
// "٣" and "½" are; punctuation, symbols, spaces and combining accents are not.
bool is_alphanumeric(char32_t cp);

}  // namespace kelvo
