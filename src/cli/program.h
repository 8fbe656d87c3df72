// The program entry: from the process arguments to the exit status.
#pragma once

#include <string>
#include <vector>

namespace kelvo {

inline constexpr int kExitSuccess = 0;
inline constexpr int kExitError = 1;
inline constexpr int kExitUsage = 2;

// args excludes the program's own path.
int run_kelvo(const std::vector<std::string>& args);

}  // namespace kelvo
