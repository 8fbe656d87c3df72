/*
 * Searches PATH for a program and runs one with given argv and environment changes, capturing its
 * output and status. It works like run_kelvo_binary but has no input, folder or output callback.
 */
#include "support/run_program.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

namespace kelvo::testing {

std::optional<std::string> find_on_path(const std::vector<std::string>& names) {
    const char* path = std::getenv("PATH");
    // Without PATH, only /usr/bin and /bin are searched.
    const std::string folders = path != nullptr ? path : "/usr/bin:/bin";
    // Each name is tried in every folder before the next name is tried.
    for (const std::string& name : names) {
        std::size_t start = 0;
        // The <= lets a trailing colon yield one last empty folder, and an empty folder means the
        // current one. So "/a::/b" searches /a, . and /b.
        while (start <= folders.size()) {
            std::size_t colon = folders.find(':', start);
            if (colon == std::string::npos) colon = folders.size();
            const std::string folder = folders.substr(start, colon - start);
            const std::string candidate = (folder.empty() ? "." : folder) + "/" + name;
            if (::access(candidate.c_str(), X_OK) == 0) return candidate;
            start = colon + 1;
        }
    }
    return std::nullopt;
}

ProgramRun run_program(const std::vector<std::string>& argv,
                       const std::map<std::string, std::optional<std::string>>& environment) {
    int out_pipe[2], err_pipe[2];
    // An empty argv or a failed pipe returns status -1 with no output.
    if (argv.empty() || ::pipe(out_pipe) != 0) return {};
    if (::pipe(err_pipe) != 0) {
        ::close(out_pipe[0]);
        ::close(out_pipe[1]);
        return {};
    }
    const pid_t child = ::fork();
    if (child == 0) {
        ::dup2(::open("/dev/null", O_RDONLY), STDIN_FILENO);
        ::dup2(out_pipe[1], STDOUT_FILENO);
        ::dup2(err_pipe[1], STDERR_FILENO);
        ::close(out_pipe[0]);
        ::close(err_pipe[0]);
        for (const auto& [name, value] : environment) {
            if (value) {
                ::setenv(name.c_str(), value->c_str(), 1);
            } else {
                ::unsetenv(name.c_str());
            }
        }
        // Copied because execv takes non-const char pointers and argv is const.
        std::vector<std::string> copies = argv;
        std::vector<char*> args;
        for (std::string& arg : copies) args.push_back(arg.data());
        // execv does not search PATH, so argv[0] must be a path, such as one from find_on_path. If
        // it fails, the child exits 127.
        args.push_back(nullptr);
        ::execv(args[0], args.data());
        ::_exit(127);
    }
    ::close(out_pipe[1]);
    ::close(err_pipe[1]);
    ProgramRun run;
    pollfd fds[2] = {{out_pipe[0], POLLIN, 0}, {err_pipe[0], POLLIN, 0}};
    char buffer[65536];
    for (int open_count = 2; open_count > 0;) {
        if (::poll(fds, 2, -1) < 0) {
            if (errno == EINTR) continue;
            break;
        }
        for (int i = 0; i < 2; ++i) {
            if (fds[i].fd < 0 || fds[i].revents == 0) continue;
            const ssize_t got = ::read(fds[i].fd, buffer, sizeof buffer);
            if (got > 0) {
                (i == 0 ? run.out : run.err).append(buffer, static_cast<std::size_t>(got));
            } else if (got == 0 || errno != EINTR) {
                ::close(fds[i].fd);
                fds[i].fd = -1;
                --open_count;
            }
        }
    }
    // Only a pipe left open when poll failed is still open here.
    for (pollfd& fd : fds) {
        if (fd.fd >= 0) ::close(fd.fd);
    }
    int wait_status = 0;
    while (::waitpid(child, &wait_status, 0) < 0 && errno == EINTR) {
    }
    // A child ended by a signal gives -1.
    run.status = WIFEXITED(wait_status) ? WEXITSTATUS(wait_status) : -1;
    return run;
}

}  // namespace kelvo::testing
