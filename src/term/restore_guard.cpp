#include "term/restore_guard.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <memory>
#include <vector>

#include "store/file_reading.h"
#include "store/lock_file.h"
#include "sys/pipes.h"
#include "sys/quiet_program.h"
#include "text/utf8.h"
#include "sys/write_whole.h"
#include "sys/child_signals.h"

extern char** environ;

namespace kelvo {
namespace {

std::optional<std::string> own_executable() {
    char buffer[PATH_MAX];
    const ssize_t length = ::readlink("/proc/self/exe", buffer, sizeof buffer);
    if (length <= 0 || static_cast<std::size_t>(length) >= sizeof buffer) return std::nullopt;
    return std::string(buffer, static_cast<std::size_t>(length));
}

// True when a "done" line came; false at the end of input or on a read error.
bool session_said_done() {
    std::string pending;
    char buffer[256];
    for (;;) {
        const ssize_t got = ::read(STDIN_FILENO, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) return false;
        pending.append(buffer, static_cast<std::size_t>(got));
        for (std::size_t end; (end = pending.find('\n')) != std::string::npos; pending.erase(0, end + 1)) {
            if (trim_white_space(std::string_view(pending).substr(0, end)) == "done") return true;
        }
    }
}

void restore_terminal(const std::string& saved_state) {
    int tty;
    do {
        tty = ::open("/dev/tty", O_WRONLY | O_NOCTTY | O_CLOEXEC);
    } while (tty < 0 && errno == EINTR);
    if (tty >= 0) {
        write_whole(tty, kLeaveFullScreen);
        ::close(tty);
    }
    // The guard may not be in the terminal's foreground any more; stty must not be stopped for it.
    run_quiet({"sh", "-c", "trap '' TTOU TTIN; exec stty \"$1\" </dev/tty", "sh", saved_state});
}

void remove_lock_of(const std::string& lock_path, std::uint32_t session_pid) {
    if (lock_path.empty()) return;
    Result<std::string, FileReadFailure> text = read_whole_file(lock_path);
    if (text && parse_process_number(*text) == session_pid) ::unlink(lock_path.c_str());
}

}  // namespace

std::optional<RestoreGuardHandle> start_restore_guard(const std::string& saved_state, const std::string& lock_path) {
    // The kernel's own name for the running file still works when the file was replaced since.
    if (!own_executable()) return std::nullopt;
    int input[2];
    if (!open_private_pipe(input)) return std::nullopt;

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, input[0], STDIN_FILENO);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    const ChildSignalAttributes attributes;

    std::vector<std::string> words = {"kelvo", kRestoreGuardOption, saved_state, lock_path,
                                      std::to_string(own_process_number())};
    std::vector<char*> argv;
    for (std::string& word : words) argv.push_back(word.data());
    argv.push_back(nullptr);

    pid_t pid = -1;
    const int spawned = ::posix_spawn(&pid, "/proc/self/exe", &actions, attributes.get(), argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(input[0]);
    if (spawned != 0) {
        ::close(input[1]);
        return std::nullopt;
    }
    // The writable end stays private to this process (close-on-exec), so the guard sees the
    // end of its input exactly when this process closes it or dies.
    return RestoreGuardHandle{pid, input[1]};
}

void finish_restore_guard(RestoreGuardHandle& guard) {
    if (guard.input >= 0) {
        write_whole(guard.input, "done\n");
        ::close(guard.input);
        guard.input = -1;
    }
    if (guard.pid > 0) {
        int status = 0;
        while (::waitpid(guard.pid, &status, 0) < 0 && errno == EINTR) {
        }
        guard.pid = -1;
    }
}

TerminalAccess guarded_terminal(const std::string& lock_path) {
    TerminalAccess access = real_terminal();
    auto guard = std::make_shared<std::optional<RestoreGuardHandle>>();
    access.start_guard = [guard, lock_path](const std::string& saved_state) {
        *guard = start_restore_guard(saved_state, lock_path);
    };
    access.finish_guard = [guard] {
        if (*guard) finish_restore_guard(**guard);
        guard->reset();
    };
    return access;
}

int run_restore_guard(const std::string& saved_state, const std::string& lock_path, std::uint32_t session_pid) {
    // The guard outlives a hang-up or an interrupt sent to the whole process group, so that it
    // can still clean up once the session is gone.
    for (const int signal_number : {SIGHUP, SIGINT, SIGQUIT, SIGTSTP, SIGTTOU, SIGTTIN, SIGPIPE}) {
        ::signal(signal_number, SIG_IGN);
    }
    if (session_said_done()) return 0;
    restore_terminal(saved_state);
    remove_lock_of(lock_path, session_pid);
    return 0;
}

}  // namespace kelvo
