// Spawn attributes for the programs this one starts.
#pragma once

#include <spawn.h>

namespace kelvo {

// Gives a child the signal handling a freshly started program expects, whatever this program
// ignores (broken pipes, the terminal's keys during a shell) or its threads block: every signal
// handled the default way and none blocked. Optionally a process group of its own.
class ChildSignalAttributes {
public:
    explicit ChildSignalAttributes(bool own_group = false);
    ~ChildSignalAttributes();
    ChildSignalAttributes(const ChildSignalAttributes&) = delete;
    ChildSignalAttributes& operator=(const ChildSignalAttributes&) = delete;

    const posix_spawnattr_t* get() const { return &attributes_; }

private:
    posix_spawnattr_t attributes_;
};

}  // namespace kelvo
