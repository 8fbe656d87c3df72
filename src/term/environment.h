// Reading environment variables through a lookup that tests can replace.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace kelvo {

// The value of a variable, or none when it is not set.
using EnvironmentLookup = std::function<std::optional<std::string>(const std::string& name)>;

// The process's own environment.
std::optional<std::string> process_environment(const std::string& name);

// A size from COLUMNS or LINES: Unicode white space around it is ignored, then an optional "+"
// and decimal digits only; it counts only from 1 to 1000.
std::optional<int> environment_number(std::string_view value);

}  // namespace kelvo
