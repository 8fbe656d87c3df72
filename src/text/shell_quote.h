// Writing words for a POSIX shell so that it reads them back exactly, whatever they hold.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace kelvo {

// The word in single quotes; a single quote inside becomes '\'' (close, escaped quote, reopen).
std::string shell_quote(std::string_view word);

// Every word quoted, joined by single spaces.
std::string shell_command_line(const std::vector<std::string>& words);

}  // namespace kelvo
