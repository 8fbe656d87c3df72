// Counts as people read them: a comma between every three digits (1,234).
#pragma once

#include <cstdint>
#include <string>

namespace kelvo {

std::string group_digits(std::uint64_t number);

}  // namespace kelvo
