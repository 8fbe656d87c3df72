/*
 * Builds spawn attributes that reset every signal but SIGKILL and SIGSTOP to its default action
 * and clear the child's signal mask. Those two are left out because their handling cannot change.
 */
#include "sys/child_signals.h"

#include <signal.h>

namespace kelvo {

ChildSignalAttributes::ChildSignalAttributes(bool own_group) {
    posix_spawnattr_init(&attributes_);
    sigset_t defaults;
    sigfillset(&defaults);
    sigdelset(&defaults, SIGKILL);
    sigdelset(&defaults, SIGSTOP);
    posix_spawnattr_setsigdefault(&attributes_, &defaults);
    sigset_t none;
    sigemptyset(&none);
    posix_spawnattr_setsigmask(&attributes_, &none);
    short flags = POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK;
    if (own_group) {
        flags |= POSIX_SPAWN_SETPGROUP;
        // Group 0 gives the child a new group whose id is its own pid.
        posix_spawnattr_setpgroup(&attributes_, 0);
    }
    posix_spawnattr_setflags(&attributes_, flags);
}

ChildSignalAttributes::~ChildSignalAttributes() { posix_spawnattr_destroy(&attributes_); }

}  // namespace kelvo
