/*
 * Runs stty as a child whose standard output goes into a pipe, reads everything it prints, then
 * reaps it. The output counts only when stty exited with status 0. Every failure, from making the
 * pipe to the exit status, returns the same message built from the arguments.
 */
#include "term/stty.h"

#include <cerrno>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include "text/utf8.h"

extern char** environ;

namespace kelvo {
namespace {

std::string failure_text(const std::vector<std::string>& arguments) {
    std::string text = "stty";
    for (const std::string& argument : arguments) {
        text += ' ';
        text += argument;
    }
    text += " failed";
    return text;
}


}  // namespace

Result<std::string> run_stty(const std::vector<std::string>& arguments) {
    // Built once up front so each early return shares it; with {"-g"} it reads "stty -g failed".
    const Failure failed = fail(failure_text(arguments));
    int pipe_ends[2];
    if (::pipe2(pipe_ends, O_CLOEXEC) != 0) return failed;

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipe_ends[1], STDOUT_FILENO);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);

    std::vector<std::string> argv_text = {"stty"};
    argv_text.insert(argv_text.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (std::string& argument : argv_text) argv.push_back(argument.data());
    argv.push_back(nullptr);

    pid_t child = -1;
    const int spawned = ::posix_spawnp(&child, "stty", &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(pipe_ends[1]);
    if (spawned != 0) {
        ::close(pipe_ends[0]);
        return failed;
    }

    std::string output;
    char buffer[4096];
    while (true) {
        const ssize_t got = ::read(pipe_ends[0], buffer, sizeof buffer);
        if (got < 0 && errno == EINTR) continue;
        // End of file arrives only because the parent closed its own copy of the write end right
        // after spawning; otherwise this loop would wait forever.
        if (got <= 0) break;
        output.append(buffer, static_cast<std::size_t>(got));
    }
    ::close(pipe_ends[0]);

    int status = 0;
    while (::waitpid(child, &status, 0) < 0) {
        if (errno != EINTR) return failed;
    }
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return failed;
    return to_valid_utf8(output);
}

}  // namespace kelvo
