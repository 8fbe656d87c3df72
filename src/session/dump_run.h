// The dump (-d): build the application without a terminal, press the scripted keys, print one
// page as plain text. It never writes a file.
#pragma once

#include "cli/start_options.h"

namespace kelvo {

int run_dump(const StartOptions& options);

}  // namespace kelvo
