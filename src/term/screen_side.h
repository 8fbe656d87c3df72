// The sides of a screen size the user gives: COLUMNS and LINES, or -s WxH.
#pragma once

#include <optional>
#include <string_view>

namespace kelvo {

// One side of a screen size (COLUMNS, LINES, either side of -s WxH): Unicode white space around it is ignored, then an optional "+"
// and decimal digits only; it counts only from 1 to 1000.
std::optional<int> parse_screen_side(std::string_view value);

}  // namespace kelvo
