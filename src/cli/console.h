// Whole-text writes to standard output and standard error, and the start-up message forms.
#pragma once

#include <string_view>

namespace kelvo {

// Writes all of text to the descriptor, going on after short writes and interruptions.
bool write_all(int fd, std::string_view text);

// "kelvo: {message}" on standard error.
void print_error(std::string_view message);

// The message, then "Try 'kelvo --help' for more information.", on standard error.
void print_usage_error(std::string_view message);

}  // namespace kelvo
