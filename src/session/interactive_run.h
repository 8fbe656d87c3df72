// The interactive session: the full screen, the keyboard and the main loop.
#pragma once

#include "cli/start_options.h"

namespace kelvo {

int run_interactive(const StartOptions& options);

}  // namespace kelvo
