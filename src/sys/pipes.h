// Pipes for talking to the programs the program starts.
#pragma once

namespace kelvo {

// A pipe whose two ends close on exec, so no other child started meanwhile keeps one open (and
// with it a reader waiting for an end that never comes). False with errno set on failure.
bool open_private_pipe(int fds[2]);

}  // namespace kelvo
