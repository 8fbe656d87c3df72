/*
 * Spawns a program found on PATH with its standard input and error tied to the null device. Its
 * standard output is either read through a close-on-exec pipe or sent to the null device as well.
 * The signal attributes come from ChildSignalAttributes. The whole output is read before waitpid,
 * so a child that fills the pipe is drained rather than left stuck while the parent waits. The
 * child is then reaped and its exit status recorded.
 */
#include "sys/quiet_program.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>

#include "sys/pipes.h"
#include "sys/child_signals.h"

extern char** environ;

namespace kelvo {

QuietRun run_quiet(const std::vector<std::string>& words, bool capture_output) {
    QuietRun run;
    // An empty word list spawns nothing and returns a run whose started is false.
    if (words.empty()) return run;
    int pipe_ends[2] = {-1, -1};
    if (capture_output && !open_private_pipe(pipe_ends)) return run;

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    if (capture_output) {
        posix_spawn_file_actions_adddup2(&actions, pipe_ends[1], STDOUT_FILENO);
    } else {
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    }
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);

    const ChildSignalAttributes attributes;

    std::vector<std::string> copies = words;
    std::vector<char*> argv;
    for (std::string& word : copies) argv.push_back(word.data());
    argv.push_back(nullptr);

    pid_t child = -1;
    const int spawned = ::posix_spawnp(&child, argv[0], &actions, attributes.get(), argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // The parent drops its copy of the write end at once; while it stays open the read loop below
    // would never see end of file.
    if (capture_output) ::close(pipe_ends[1]);
    if (spawned != 0) {
        if (capture_output) ::close(pipe_ends[0]);
        return run;
    }
    run.started = true;

    if (capture_output) {
        char buffer[4096];
        for (;;) {
            const ssize_t got = ::read(pipe_ends[0], buffer, sizeof buffer);
            if (got < 0 && errno == EINTR) continue;
            if (got <= 0) break;
            run.output.append(buffer, static_cast<std::size_t>(got));
        }
        ::close(pipe_ends[0]);
    }

    int status = 0;
    while (::waitpid(child, &status, 0) < 0) {
        // A waitpid failure other than EINTR returns with started true but exited_normally false.
        if (errno != EINTR) return run;
    }
    if (WIFEXITED(status)) {
        run.exited_normally = true;
        run.exit_status = WEXITSTATUS(status);
    }
    return run;
}

}  // namespace kelvo
