// Reading the command line into StartOptions. Every failure is a usage message (exit status 2).
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "cli/start_options.h"
#include "result.h"

namespace kelvo {

inline constexpr int kMaxPageSide = 1000;

// args excludes the program's own path. With posixly_correct, the first operand ends option
// reading, as POSIX asks; otherwise options and operands may come in any order.
Result<StartOptions> parse_command_line(const std::vector<std::string>& args, bool posixly_correct);

// "100x32", " 80 X +24 ": columns and rows, each 1 to 1000.
Result<PageSize> parse_size(std::string_view value);

// How an unknown option letter is shown inside quotes: escapes for tab, line feed, carriage
// return, quotes and backslash, \u{hex} for any other non-printable character.
std::string printable_option_letter(std::string_view letter);

}  // namespace kelvo
