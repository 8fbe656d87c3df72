// Holding SIGPIPE back while this thread writes to a pipe whose reader may be gone: the write
// fails with EPIPE instead, and a SIGPIPE it raised is taken away again before the signal is let
// through, so the program never sees it.
#pragma once

#include <signal.h>

namespace kelvo {

class SigpipeHeld {
public:
    SigpipeHeld();
    ~SigpipeHeld();
    SigpipeHeld(const SigpipeHeld&) = delete;
    SigpipeHeld& operator=(const SigpipeHeld&) = delete;

    // A write failed with EPIPE: the signal it raised is taken away at the end.
    void broken_pipe() { broken_ = true; }

private:
    sigset_t pipe_signal_{};
    sigset_t old_mask_{};
    bool was_pending_ = false;
    bool broken_ = false;
};

}  // namespace kelvo
