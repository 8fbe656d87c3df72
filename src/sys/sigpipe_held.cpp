/*
 * Blocks SIGPIPE on this thread while the object lives; if a broken pipe was reported, the
 * destructor takes the pending signal away before restoring the old mask.
 */
#include "sys/sigpipe_held.h"

#include <pthread.h>

#include <cerrno>
#include <ctime>

namespace kelvo {

SigpipeHeld::SigpipeHeld() {
    sigemptyset(&pipe_signal_);
    sigaddset(&pipe_signal_, SIGPIPE);
    ::pthread_sigmask(SIG_BLOCK, &pipe_signal_, &old_mask_);
    sigset_t pending;
    sigpending(&pending);
    was_pending_ = sigismember(&pending, SIGPIPE) == 1;
}

SigpipeHeld::~SigpipeHeld() {
    // A SIGPIPE that was pending before construction is left alone.
    if (broken_ && !was_pending_) {
        const timespec no_wait{0, 0};
        while (::sigtimedwait(&pipe_signal_, nullptr, &no_wait) < 0 && errno == EINTR) {
        }
    }
    ::pthread_sigmask(SIG_SETMASK, &old_mask_, nullptr);
}

}  // namespace kelvo
