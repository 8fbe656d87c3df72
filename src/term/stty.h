// Running the system's stty on the terminal of standard input.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "result.h"

namespace kelvo {

// Runs stty with the arguments (standard input inherited, standard error discarded) and returns
// what it printed, invalid UTF-8 replaced. Any failure is "stty {arguments} failed".
Result<std::string> run_stty(const std::vector<std::string>& arguments);

// The signature of run_stty, so that callers can be given a stand-in.
using SttyRunner = std::function<Result<std::string>(const std::vector<std::string>& arguments)>;

}  // namespace kelvo
