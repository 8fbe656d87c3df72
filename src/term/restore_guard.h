// The restore guard: a small second process (this program with --restore-guard) that puts the
// terminal back and removes the lock file if the session process ends without doing so, even
// when it is killed with a signal that cannot be caught.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <optional>
#include <string>

#include "term/terminal_session.h"

namespace kelvo {

inline constexpr const char* kRestoreGuardOption = "--restore-guard";

struct RestoreGuardHandle {
    pid_t pid = -1;
    int input = -1;  // the writable end of the guard's standard input
};

// Starts the running executable as the guard with the saved modes (stty -g), the lock file's
// path (empty without a lock) and this process's number. Nothing when it cannot be started;
// the session then simply goes on without one.
std::optional<RestoreGuardHandle> start_restore_guard(const std::string& saved_state, const std::string& lock_path);

// Tells the guard all is well ("done"), closes its input and waits for it to end.
void finish_restore_guard(RestoreGuardHandle& guard);

// The real terminal with a restore guard that also knows the lock file (empty: none).
TerminalAccess guarded_terminal(const std::string& lock_path);

// The guard itself: waits for "done" on standard input (exit at once); at the end of input, or
// on a read error, writes the leaving sequence to /dev/tty, restores `saved_state` with stty,
// and removes `lock_path` when it still names `session_pid`. Prints nothing; returns 0.
int run_restore_guard(const std::string& saved_state, const std::string& lock_path, std::uint32_t session_pid);

}  // namespace kelvo
