#include "store/lock_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <thread>

#include "store/file_reading.h"
#include "store/path_parts.h"
#include "store/safe_write.h"
#include "sys/quiet_program.h"
#include "text/error_text.h"
#include "text/utf8.h"
#include "sys/write_whole.h"

namespace kelvo {
namespace {

constexpr int kMostRounds = 5;
constexpr int kUnreadableRereads = 10;
constexpr auto kUnreadableWait = std::chrono::milliseconds(20);

// The platform's full flush where it has one, else fsync; retried after interruptions.
int flush_to_disk(int fd) {
    for (;;) {
#ifdef F_FULLFSYNC
        if (::fcntl(fd, F_FULLFSYNC) == 0) return 0;
#endif
        if (::fsync(fd) == 0) return 0;
        if (errno != EINTR) return -1;
    }
}

enum class Created { Yes, Exists };

class LockTaker {
public:
    LockTaker(const std::string& data_file, const std::string& lock_path, const ProcessCheck& running)
        : data_file_(data_file), lock_path_(lock_path), running_(running), pid_(own_process_number()) {}

    Result<LockGuard> take() {
        if (Status folder = make_private_folders(folder_of(lock_path_)); !folder) return cannot_use(folder.error());
        for (int rounds = 0;;) {
            Result<Created> created = create();
            if (!created) return created.failure();
            if (*created == Created::Yes) return LockGuard(lock_path_, pid_);
            ++rounds;

            Result<bool> settled = settle_existing();
            if (!settled) return settled.failure();
            // false: the file went away or was taken over; try to create it again.
            if (rounds >= kMostRounds) {
                return cannot_use("could not take over the lock file; delete it if no copy is running");
            }
        }
    }

private:
    Failure cannot_use(const std::string& error) const {
        return fail(data_file_ + ": cannot use the lock file " + lock_path_ + ": " + error);
    }
    Failure already_open(std::uint32_t holder) const {
        return fail(data_file_ + ": already open in another copy (process " + std::to_string(holder) + ")");
    }

    // Creating it exclusively is what decides between copies starting at the same moment.
    Result<Created> create() {
        int fd;
        do {
            fd = ::open(lock_path_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        } while (fd < 0 && errno == EINTR);
        if (fd < 0) {
            if (errno == EEXIST) return Created::Exists;
            return cannot_use(error_text(errno));
        }
        // A failed write leaves the file as it is: a later start finds its text unreadable.
        const std::string text = std::to_string(pid_) + "\n";
        if (!write_whole(fd, text) || flush_to_disk(fd) != 0) {
            const int error = errno;
            ::close(fd);
            return cannot_use(error_text(error));
        }
        if (::close(fd) != 0 && errno != EINTR) return cannot_use(error_text(errno));
        return Created::Yes;
    }

    // The lock file exists. Fails when a running copy holds it; otherwise moves a stale lock
    // out of the way (or finds it gone) and returns so that the next round can create it.
    Result<bool> settle_existing() {
        std::optional<std::uint32_t> holder;
        for (int rereads = 0;; ++rereads) {
            Result<std::string, FileReadFailure> text = read_whole_file(lock_path_);
            if (!text) {
                if (text.failure().error_number == ENOENT) return false;
                return cannot_use(text.error());
            }
            holder = parse_process_number(*text);
            // The holder may be between creating the file and writing its number.
            if (holder || rereads >= kUnreadableRereads) break;
            std::this_thread::sleep_for(kUnreadableWait);
        }
        if (holder && *holder != pid_ && running_(*holder)) return already_open(*holder);
        return set_stale_lock_aside(holder);
    }

    // Renamed first, then checked: a copy that took the lock meanwhile gets it back.
    Result<bool> set_stale_lock_aside(std::optional<std::uint32_t> stale_holder) {
        const std::string aside = lock_path_ + ".stale." + std::to_string(pid_);
        if (::rename(lock_path_.c_str(), aside.c_str()) != 0) {
            if (errno == ENOENT) return false;
            return cannot_use(error_text(errno));
        }
        Result<std::string, FileReadFailure> text = read_whole_file(aside);
        const std::optional<std::uint32_t> found = text ? parse_process_number(*text) : std::nullopt;
        if (found && (!stale_holder || *found != *stale_holder)) {
            if (::link(aside.c_str(), lock_path_.c_str()) == 0) {
                ::unlink(aside.c_str());
                return already_open(*found);
            }
        }
        ::unlink(aside.c_str());
        return false;
    }

    const std::string& data_file_;
    const std::string& lock_path_;
    const ProcessCheck& running_;
    const std::uint32_t pid_;
};

}  // namespace

std::optional<std::uint32_t> parse_process_number(std::string_view text) {
    text = trim_white_space(text);
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    if (text.empty()) return std::nullopt;
    std::uint64_t value = 0;
    for (const char c : text) {
        if (c < '0' || c > '9') return std::nullopt;
        value = value * 10 + static_cast<std::uint64_t>(c - '0');
        if (value > 0xFFFFFFFFull) return std::nullopt;
    }
    return static_cast<std::uint32_t>(value);
}

std::uint32_t own_process_number() { return static_cast<std::uint32_t>(::getpid()); }

bool process_running(std::uint32_t pid) {
    const std::string number = std::to_string(pid);
    const QuietRun signalled = run_quiet({"sh", "-c", "kill -s 0 \"$1\" 2>/dev/null", "sh", number});
    if (signalled.exited_normally && signalled.exit_status == 0) return true;
    const QuietRun listed = run_quiet({"ps", "-p", number, "-o", "pid="}, true);
    return listed.started && trim_white_space(listed.output) == number;
}

LockGuard::LockGuard(LockGuard&& other) noexcept
    : path_(std::move(other.path_)), pid_(other.pid_), released_(other.released_) {
    other.released_ = true;
}

LockGuard& LockGuard::operator=(LockGuard&& other) noexcept {
    if (this != &other) {
        release();
        path_ = std::move(other.path_);
        pid_ = other.pid_;
        released_ = other.released_;
        other.released_ = true;
    }
    return *this;
}

void LockGuard::release() {
    if (released_) return;
    released_ = true;
    Result<std::string, FileReadFailure> text = read_whole_file(path_);
    if (!text) return;
    // Another copy may have taken over a lock it judged stale; that one is not ours to remove.
    if (parse_process_number(*text) == pid_) ::unlink(path_.c_str());
}

Result<LockGuard> take_lock(const std::string& data_file, const std::string& lock_path, const ProcessCheck& running) {
    return LockTaker(data_file, lock_path, running).take();
}

}  // namespace kelvo
