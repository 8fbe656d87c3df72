// Runs the system's `date` program, the one source of the local time-zone offset (the program
// carries no time-zone database of its own).
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace kelvo {

// Standard output of `date "+%Y-%m-%dT%H:%M:%S"`, the program found on search_path, run with
// standard input and error on the null device; nothing when it cannot be found or started,
// does not exit with status 0, or prints far more than a timestamp.
std::optional<std::string> read_date_program(std::string_view search_path);

}  // namespace kelvo
