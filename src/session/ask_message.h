// The message `kelvo --ask` sends: the text of --ask, with standard input attached as a file
// named "stdin" when it is not a terminal, or (for "--ask -") standard input itself.
#pragma once

#include <string>

#include "cli/start_plan.h"
#include "result.h"

namespace kelvo {

// The name standard input goes by as a file attached to the message.
inline constexpr const char* kStdinFileName = "stdin";

// Reads `input` (standard input) when it is needed: always for "-", else only when it is not a
// terminal, and attaches it when it holds more than white space. Input may hold as much as one
// attached file; input that is longer, binary or not UTF-8 fails with a message, and a message
// with nothing in it fails as a usage error.
Result<std::string, StartError> ask_message(const std::string& ask, int input, bool input_is_terminal);

}  // namespace kelvo
