// `kelvo --ask`: one message from the command line, its reply on standard output as it arrives,
// the exchange saved as a new chat. It never touches the terminal's modes, takes no lock and
// never writes the data file, so it works beside a running Kelvo on the same data.
#pragma once

#include "cli/start_options.h"

namespace kelvo {

// Exit status 0 when the reply came (or standard output was closed before its end), 1 when the
// data file, the request or the saving failed, 2 for an empty message, 128 + N when signal N
// stopped it (what arrived is kept).
int run_ask(const StartOptions& options);

}  // namespace kelvo
