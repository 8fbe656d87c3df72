#include "date/date_program.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <vector>

#include "sys/pipes.h"
#include "sys/search_path.h"

namespace kelvo {
namespace {

// A timestamp is 20 bytes; anything much longer is not the answer asked for.
constexpr std::size_t kMaxOutput = 4096;

// In the child between fork and exec: other threads of the parent may have held locks at the
// fork, so only async-signal-safe calls are made here.
[[noreturn]] void become_program(const char* program, char* const argv[], int output_fd) {
    if (output_fd == STDOUT_FILENO) {
        ::fcntl(output_fd, F_SETFD, 0);  // dup2 onto itself would keep close-on-exec
    } else if (::dup2(output_fd, STDOUT_FILENO) < 0) {
        ::_exit(127);
    }
    const int null_fd = ::open("/dev/null", O_RDWR);
    if (null_fd < 0 || ::dup2(null_fd, STDIN_FILENO) < 0 || ::dup2(null_fd, STDERR_FILENO) < 0) ::_exit(127);
    if (null_fd > STDERR_FILENO) ::close(null_fd);

    // The program ignores SIGPIPE and threads may block signals; neither belongs to the child.
    struct sigaction default_action {};
    default_action.sa_handler = SIG_DFL;
    sigemptyset(&default_action.sa_mask);
    ::sigaction(SIGPIPE, &default_action, nullptr);
    sigset_t no_signals;
    sigemptyset(&no_signals);
    ::sigprocmask(SIG_SETMASK, &no_signals, nullptr);

    ::execv(program, argv);
    ::_exit(127);
}

std::optional<std::string> run_for_output(const std::string& program, std::vector<std::string> arguments) {
    // Everything the child needs is built before the fork.
    std::vector<char*> argv;
    for (std::string& argument : arguments) argv.push_back(argument.data());
    argv.push_back(nullptr);

    int fds[2];
    if (!open_private_pipe(fds)) return std::nullopt;
    const pid_t child = ::fork();
    if (child < 0) {
        ::close(fds[0]);
        ::close(fds[1]);
        return std::nullopt;
    }
    if (child == 0) become_program(program.c_str(), argv.data(), fds[1]);
    ::close(fds[1]);

    std::string output;
    bool too_long = false;
    char buffer[512];
    for (;;) {
        const ssize_t got = ::read(fds[0], buffer, sizeof buffer);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) break;
        if (output.size() + static_cast<std::size_t>(got) > kMaxOutput) {
            too_long = true;
            break;
        }
        output.append(buffer, static_cast<std::size_t>(got));
    }
    ::close(fds[0]);
    if (too_long) ::kill(child, SIGKILL);  // it may be waiting to write the rest

    int status = 0;
    pid_t waited;
    do {
        waited = ::waitpid(child, &status, 0);
    } while (waited < 0 && errno == EINTR);
    if (waited != child || too_long || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return std::nullopt;
    return output;
}

}  // namespace

std::optional<std::string> read_date_program(std::string_view search_path) {
    // Looked up here rather than by execvp in the child, which is not safe after a fork in a
    // program with threads.
    const std::optional<std::string> program = find_program("date", std::string(search_path), file_facts, EmptyPathEntry::CurrentFolder);
    if (!program) return std::nullopt;
    return run_for_output(*program, {"date", "+%Y-%m-%dT%H:%M:%S"});
}

}  // namespace kelvo
