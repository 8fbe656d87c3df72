// The checks that follow parsing, in their fixed order, and the choice of what the run does.
#pragma once

#include "cli/start_options.h"
#include "result.h"

namespace kelvo {

enum class RunMode { Help, Version, Licence, Dump, Interactive, Ask };

// Decides the run mode, or returns the usage message of the first check that fails. A lone
// operand becomes the data file. -h, -V and -L win over every later problem, in that order.
// --ask runs on its own (never with -d); the options that go with it need it.
Result<RunMode> check_start_options(StartOptions& options);

}  // namespace kelvo
