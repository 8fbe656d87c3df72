// The size of the terminal window in columns and rows.
#pragma once

#include <optional>
#include <string_view>

#include "store/environment.h"
#include "term/stty.h"

namespace kelvo {

struct WindowSize {
    int columns = 80;
    int rows = 24;
    bool operator==(const WindowSize&) const = default;
};

// The output of `stty size`: exactly "ROWS COLUMNS", each from 1 to 1000.
std::optional<WindowSize> parse_stty_size(std::string_view output);

// The output of `stty -a`: the numbers next to the words "rows" and "columns", each from 1 to
// 1000. The number is looked for after the word ("rows 24;"), then before it ("24 rows;"), as
// BSD systems print it.
std::optional<WindowSize> parse_stty_settings(std::string_view output);

// COLUMNS and LINES when both count, else `stty size`, else `stty -a`, else 80 by 24.
WindowSize window_size(const Environment& environment, const SttyRunner& stty);
WindowSize window_size();

}  // namespace kelvo
