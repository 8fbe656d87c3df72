#include "jobs/captured_run.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <memory>
#include <mutex>
#include <set>
#include <thread>

#include "sys/search_path.h"
#include "sys/pipes.h"
#include "text/error_text.h"
#include "text/utf8.h"
#include "sys/child_signals.h"

extern char** environ;

namespace kelvo {
namespace {

using SteadyClock = std::chrono::steady_clock;

constexpr std::size_t kReadPiece = 8192;
constexpr auto kCaptureWaitStep = std::chrono::milliseconds(15);
constexpr auto kReaderStep = std::chrono::milliseconds(10);

// Shared by the run and its reader thread, which may outlive the run when a background child
// keeps the pipe open.
struct OutputBuffer {
    std::mutex mutex;
    std::string bytes;
    bool cut = false;
    bool done = false;
};

// The process groups of the runs still going, so that the program's end can stop them: their
// jobs end with the program and would no longer hold them to the time limit.
std::mutex live_groups_mutex;
std::set<pid_t> live_groups;

// A spawned program: standard input from the null device, output to `output_fd` (or the null
// device when it is -1), error output to the null device, in a new process group when asked,
// and with the signal dispositions a fresh program expects (this one ignores broken pipes).
// The pid, or the error number.
struct Spawned {
    pid_t pid = -1;
    int error = 0;
};

Spawned spawn(const std::string& path, std::vector<std::string> argv_words, int output_fd, bool own_group) {
    std::vector<char*> argv;
    for (std::string& word : argv_words) argv.push_back(word.data());
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    if (output_fd >= 0) {
        posix_spawn_file_actions_adddup2(&actions, output_fd, STDOUT_FILENO);
    } else {
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    }
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);

    const ChildSignalAttributes attributes(own_group);
    Spawned spawned;
    spawned.error = ::posix_spawn(&spawned.pid, path.c_str(), &actions, attributes.get(), argv.data(), environ);
    if (spawned.error != 0) spawned.pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    return spawned;
}

int wait_for(pid_t pid, int options, pid_t& waited) {
    int status = 0;
    do {
        waited = ::waitpid(pid, &status, options);
    } while (waited < 0 && errno == EINTR);
    return status;
}

void read_output(int fd, std::shared_ptr<OutputBuffer> buffer, std::size_t limit) {
    char piece[kReadPiece];
    for (;;) {
        const ssize_t got = ::read(fd, piece, sizeof piece);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) break;
        const std::lock_guard<std::mutex> lock(buffer->mutex);
        const std::size_t room = limit - std::min(limit, buffer->bytes.size());
        const std::size_t taken = std::min(room, static_cast<std::size_t>(got));
        buffer->bytes.append(piece, taken);
        // The rest is read all the same, so the program is never blocked on a full pipe.
        if (taken < static_cast<std::size_t>(got)) buffer->cut = true;
    }
    ::close(fd);
    const std::lock_guard<std::mutex> lock(buffer->mutex);
    buffer->done = true;
}

// Stops the program and everything it started, which share its process group.
void stop_group(pid_t pid, const std::optional<std::string>& search_path) {
    bool stopped = false;
    if (const std::optional<std::string> kill_program = find_program("kill", search_path)) {
        const Spawned killer =
            spawn(*kill_program, {"kill", "-s", "KILL", "--", "-" + std::to_string(pid)}, -1, false);
        if (killer.pid > 0) {
            pid_t waited = -1;
            const int status = wait_for(killer.pid, 0, waited);
            stopped = waited == killer.pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
        }
    }
    // Without a working kill program the group is still stopped, directly.
    if (!stopped) ::kill(-pid, SIGKILL);
    ::kill(pid, SIGKILL);
}

}  // namespace

CapturedRun run_captured(const std::string& program, const std::vector<std::string>& arguments,
                         const std::string& file, const std::optional<std::string>& search_path,
                         const CapturedRunLimits& limits) {
    CapturedRun run;
    const SteadyClock::time_point start = SteadyClock::now();
    const std::optional<std::string> sh = find_program("sh", search_path);
    if (!sh) {
        run.start_problem = "cannot start " + program + ": " + error_text(ENOENT);
        return run;
    }
    int fds[2];
    if (!open_private_pipe(fds)) {
        run.start_problem = "cannot start " + program + ": " + error_text(errno);
        return run;
    }
    std::vector<std::string> words = {"sh", "-c", "exec \"$@\" 2>&1", "kelvo", program};
    words.insert(words.end(), arguments.begin(), arguments.end());
    words.push_back(file);
    const Spawned child = spawn(*sh, std::move(words), fds[1], true);
    ::close(fds[1]);
    if (child.pid < 0) {
        ::close(fds[0]);
        run.start_problem = "cannot start " + program + ": " + error_text(child.error);
        return run;
    }

    {
        const std::lock_guard<std::mutex> lock(live_groups_mutex);
        live_groups.insert(child.pid);
    }
    auto buffer = std::make_shared<OutputBuffer>();
    bool reading = true;
    try {
        std::thread(read_output, fds[0], buffer, limits.output_limit).detach();
    } catch (const std::system_error&) {
        ::close(fds[0]);
        reading = false;
    }
    if (!reading) {
        // Nobody would read what it prints: it must not run unwatched.
        stop_group(child.pid, search_path);
        {
            const std::lock_guard<std::mutex> lock(live_groups_mutex);
            live_groups.erase(child.pid);
        }
        pid_t waited = -1;
        wait_for(child.pid, 0, waited);
        run.start_problem = "cannot read the program's output";
        return run;
    }

    // Checked and forgotten under the lock, so the end of the program never signals a process
    // id that has been reaped and given to another.
    const auto check = [&](pid_t& waited) {
        const std::lock_guard<std::mutex> lock(live_groups_mutex);
        const int status = wait_for(child.pid, WNOHANG, waited);
        if (waited != 0) live_groups.erase(child.pid);
        return status;
    };
    pid_t waited = -1;
    int status = check(waited);
    while (waited == 0 && SteadyClock::now() - start < limits.time_limit) {
        std::this_thread::sleep_for(kCaptureWaitStep);
        status = check(waited);
    }
    if (waited == 0) {
        stop_group(child.pid, search_path);
        {
            const std::lock_guard<std::mutex> lock(live_groups_mutex);
            live_groups.erase(child.pid);
        }
        status = wait_for(child.pid, 0, waited);
        run.timed_out = true;
    }
    if (waited == child.pid) {
        run.exited_normally = WIFEXITED(status);
        if (run.exited_normally) run.exit_status = WEXITSTATUS(status);
    }

    const SteadyClock::time_point ended = SteadyClock::now();
    std::string bytes;
    for (;;) {
        {
            const std::lock_guard<std::mutex> lock(buffer->mutex);
            if (buffer->done || SteadyClock::now() - ended >= limits.reader_grace) {
                bytes = buffer->bytes;
                run.output_cut = buffer->cut;
                break;
            }
        }
        std::this_thread::sleep_for(kReaderStep);
    }
    run.output = to_valid_utf8(bytes);
    return run;
}

void stop_captured_runs() {
    const std::lock_guard<std::mutex> lock(live_groups_mutex);
    for (const pid_t group : live_groups) ::kill(-group, SIGKILL);
}

}  // namespace kelvo
