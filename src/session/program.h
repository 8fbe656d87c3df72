// The program entry: from the process arguments to the exit status.
#pragma once

#include <string>
#include <vector>

#include "cli/exit_status.h"

namespace kelvo {

// args excludes the program's own path.
int run_kelvo(const std::vector<std::string>& args);

}  // namespace kelvo
