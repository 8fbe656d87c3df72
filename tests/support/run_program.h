// Runs another program found on PATH (a browser, a tool a test needs) and captures its output.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "support/run_binary.h"

namespace kelvo::testing {

// The first of the names that is an executable file in a folder of PATH, as its full path.
std::optional<std::string> find_on_path(const std::vector<std::string>& names);

// Runs `argv` (argv[0] a full path) with standard input from /dev/null and the variables set
// (value) or removed (nullopt) on top of the test's environment. Standard error is kept too.
ProgramRun run_program(const std::vector<std::string>& argv,
                       const std::map<std::string, std::optional<std::string>>& environment = {});

}  // namespace kelvo::testing
