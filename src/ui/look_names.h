// The fifteen colour looks by name: the table of names, labels and descriptions, and the lookup
// used by -c and the screen settings file.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace kelvo {

inline constexpr int kLookCount = 15;
// Mono white: the terminal's own colours only, the look NO_COLOR forces.
inline constexpr int kMonoWhite = 10;

struct LookInfo {
    const char* name;
    const char* label;
    const char* description;
};

// Indexed by look number, 0 to 14, in the order of every list of looks.
const LookInfo& look_info(int look);

// Trimmed, ASCII-case-insensitive match of a look's name or one of its aliases
// ("light" and "paper", "blue", "dark").
std::optional<int> look_by_name(std::string_view text);

// "full, teal, ..., classic-light": every look name in order, as usage messages list them.
std::string look_name_list();

}  // namespace kelvo
