// The small path rules of bringing a file in: how a typed file name becomes a path, how a path
// is shown in a message, and the short texts for why a file could not be used.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace kelvo {

// A path as typed: trimmed; quotes around the whole removed (nothing else changes then), else
// each backslash-space becomes a space; a leading "~" or "~/" becomes HOME when it is known.
std::string typed_path(std::string_view text, const std::optional<std::string>& home);

// "it does not exist", "permission denied", else the system's own words in lower case.
std::string file_error_text(int error_number);

// The path as it may be shown: invalid UTF-8 as U+FFFD and every control character as "?".
std::string printable_path(std::string_view path);

}  // namespace kelvo
