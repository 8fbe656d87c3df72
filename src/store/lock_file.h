// One interactive copy per data file: a lock file beside it names the process that holds it.
// A lock left behind by a copy that died is noticed and taken over.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "result.h"

namespace kelvo {

// A process number as a lock file holds it: white space around it is ignored, one leading "+"
// is allowed, the rest must be decimal digits that fit in 32 bits unsigned.
std::optional<std::uint32_t> parse_process_number(std::string_view text);

std::uint32_t own_process_number();

// Whether process `pid` runs: `kill -s 0` through sh, then, since that is refused for another
// user's process, whether ps lists it.
bool process_running(std::uint32_t pid);
using ProcessCheck = std::function<bool(std::uint32_t pid)>;

// The held lock. Gives it up when destroyed, unless that happened already; moving hands the
// duty on.
class LockGuard {
public:
    LockGuard(std::string path, std::uint32_t pid) : path_(std::move(path)), pid_(pid) {}
    ~LockGuard() { release(); }
    LockGuard(LockGuard&& other) noexcept;
    LockGuard& operator=(LockGuard&& other) noexcept;
    LockGuard(const LockGuard&) = delete;
    LockGuard& operator=(const LockGuard&) = delete;

    // Removes the lock file when it still names this process; a lock file that now names
    // another process, or cannot be read, is left alone. Only the first call acts; errors are
    // ignored.
    void release();

    const std::string& path() const { return path_; }
    std::uint32_t pid() const { return pid_; }
    bool released() const { return released_; }

private:
    std::string path_;
    std::uint32_t pid_ = 0;
    bool released_ = false;
};

// Takes the lock file `lock_path` for the data file `data_file`. Fails with the start-up
// message: "{data file}: already open in another copy (process {pid})" when a running copy
// holds it, else "{data file}: cannot use the lock file {lock}: {error}".
Result<LockGuard> take_lock(const std::string& data_file, const std::string& lock_path,
                            const ProcessCheck& running = process_running);

}  // namespace kelvo
