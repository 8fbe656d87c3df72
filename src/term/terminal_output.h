// The one way bytes reach the terminal.
#pragma once

#include <string_view>

#include "result.h"

namespace kelvo {

// Writes all the bytes to standard output under a lock, going on after short writes and
// interruptions, so a frame is never interleaved with other output.
Status write_terminal(std::string_view bytes);

// The same to any descriptor (used by write_terminal; tests give it a pipe).
Status write_all_bytes(int fd, std::string_view bytes);

}  // namespace kelvo
