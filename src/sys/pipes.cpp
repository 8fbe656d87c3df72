#include "sys/pipes.h"

#include <fcntl.h>
#include <unistd.h>

namespace kelvo {

bool open_private_pipe(int fds[2]) {
#if defined(__linux__)
    return ::pipe2(fds, O_CLOEXEC) == 0;
#else
    // Elsewhere a child forked by another thread in between may inherit the ends for a moment.
    if (::pipe(fds) != 0) return false;
    ::fcntl(fds[0], F_SETFD, FD_CLOEXEC);
    ::fcntl(fds[1], F_SETFD, FD_CLOEXEC);
    return true;
#endif
}

}  // namespace kelvo
