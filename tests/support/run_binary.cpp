/*
 * Runs the kelvo program in a forked child with its standard output and error on pipes, and
 * standard input from a pipe or /dev/null. The parent reads both pipes until they close, then
 * waits for the exit status. A feeder thread writes any input while the calling thread reads, and
 * on_output sees the growing output each time more arrives. private_home_setup builds the
 * environment a run usually starts from, and expect_texts checks the captured text.
 */
#include "support/run_binary.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <sstream>
#include <thread>

#include "sys/sigpipe_held.h"
#include "sys/write_whole.h"

namespace kelvo::testing {
namespace {

// Reads both pipes until both reach end of stream, so neither can fill and stall the child. After
// each chunk of standard output, on_output gets all of the output so far.
void read_both(int out_fd, int err_fd, std::string& out, std::string& err,
               const std::function<void(const std::string&)>& on_output) {
    pollfd fds[2] = {{out_fd, POLLIN, 0}, {err_fd, POLLIN, 0}};
    int open_count = 2;
    char buffer[65536];
    while (open_count > 0) {
        // Waits without a timeout; an interrupted poll is retried, and any other failure returns
        // with what was read.
        if (::poll(fds, 2, -1) < 0) {
            if (errno == EINTR) continue;
            return;
        }
        for (int i = 0; i < 2; ++i) {
            // A closed slot has fd -1, which poll ignores, and revents 0 means nothing arrived
            // there this round.
            if (fds[i].fd < 0 || fds[i].revents == 0) continue;
            const ssize_t got = ::read(fds[i].fd, buffer, sizeof buffer);
            // Zero bytes means end of stream, and POLLHUP also shows up here as a read of 0. That,
            // or a read error other than EINTR, closes the pipe and counts it as done.
            if (got > 0) {
                (i == 0 ? out : err).append(buffer, static_cast<std::size_t>(got));
                if (i == 0 && on_output) on_output(out);
            } else if (got == 0 || errno != EINTR) {
                ::close(fds[i].fd);
                fds[i].fd = -1;
                --open_count;
            }
        }
    }
}

}  // namespace

ProgramRun run_kelvo_binary(const std::vector<std::string>& args, const ProgramSetup& setup) {
    int out_pipe[2], err_pipe[2], in_pipe[2] = {-1, -1};
    // Any pipe failure returns a default run: status -1 and empty output.
    if (::pipe(out_pipe) != 0 || ::pipe(err_pipe) != 0) return {};
    if (setup.input && ::pipe(in_pipe) != 0) return {};
    const pid_t child = ::fork();
    if (child == 0) {
        if (setup.input) {
            ::dup2(in_pipe[0], STDIN_FILENO);
            ::close(in_pipe[0]);
            ::close(in_pipe[1]);
        } else {
            ::dup2(::open("/dev/null", O_RDONLY), STDIN_FILENO);
        }
        if (setup.stdout_full) {
            ::dup2(::open("/dev/full", O_WRONLY), STDOUT_FILENO);
        } else {
            ::dup2(out_pipe[1], STDOUT_FILENO);
        }
        ::dup2(err_pipe[1], STDERR_FILENO);
        ::close(out_pipe[0]);
        ::close(err_pipe[0]);
        for (const auto& [name, value] : setup.environment) {
            if (value) {
                ::setenv(name.c_str(), value->c_str(), 1);
            } else {
                ::unsetenv(name.c_str());
            }
        }
        // Exit 126 marks a folder that cannot be entered and 127 a program that cannot be started;
        // both reach the caller as the run's status.
        if (!setup.working_directory.empty() && ::chdir(setup.working_directory.c_str()) != 0) ::_exit(126);
        std::vector<std::string> words;
        // KELVO_TEST_UNDER runs the program under another, such as
        // "valgrind -q --error-exitcode=99 --leak-check=full --errors-for-leak-kinds=definite".
        if (const char* under = ::getenv("KELVO_TEST_UNDER"); under != nullptr) {
            // The words of KELVO_TEST_UNDER go before the binary. For example, "valgrind -q" gives
            // argv valgrind, -q, then the binary and its args.
            std::istringstream split(under);
            for (std::string word; split >> word;) words.push_back(word);
        }
        words.push_back(KELVO_BINARY);
        words.insert(words.end(), args.begin(), args.end());
        std::vector<char*> argv;
        // The pointers point into words, which stays alive until execvp replaces the process.
        for (std::string& word : words) argv.push_back(word.data());
        argv.push_back(nullptr);
        ::execvp(argv[0], argv.data());
        ::_exit(127);
    }
    ::close(out_pipe[1]);
    ::close(err_pipe[1]);
    // Written beside the reading, so input larger than a pipe holds cannot block the run.
    std::thread feeder;
    if (setup.input) {
        ::close(in_pipe[0]);
        // The lambda holds a reference into setup.input. It stays usable because the thread is
        // joined before this function returns.
        feeder = std::thread([fd = in_pipe[1], &input = *setup.input] {
            SigpipeHeld held;  // the program may stop reading before the end
            if (!write_whole(fd, input) && errno == EPIPE) held.broken_pipe();
            ::close(fd);
        });
    }
    std::function<void(const std::string&)> on_output;
    if (setup.on_output) on_output = [&](const std::string& out) { setup.on_output(static_cast<int>(child), out); };
    ProgramRun run;
    // Reading comes before joining the feeder and before waitpid, since the child can block on a
    // full output pipe until it is read.
    read_both(out_pipe[0], err_pipe[0], run.out, run.err, on_output);
    if (feeder.joinable()) feeder.join();
    int wait_status = 0;
    // Retried only when a signal interrupts the wait.
    while (::waitpid(child, &wait_status, 0) < 0 && errno == EINTR) {
    }
    // A child ended by a signal gives -1.
    run.status = WIFEXITED(wait_status) ? WEXITSTATUS(wait_status) : -1;
    return run;
}

ProgramSetup private_home_setup(const std::string& home) {
    ProgramSetup setup;
    // In the child these override the test's own environment: a value sets the variable and
    // nullopt removes it.
    setup.environment = {{"HOME", home},
                         {"KELVO_FILE", std::nullopt},
                         {"XDG_DATA_HOME", std::nullopt},
                         {"XDG_CONFIG_HOME", std::nullopt},
                         {"KELVO_TODAY", "2026-10-21"},
                         {"KELVO_TIME", "10:24"},
                         {"LANG", "C.UTF-8"},
                         {"LC_ALL", std::nullopt},
                         {"LC_CTYPE", std::nullopt},
                         {"NO_COLOR", std::nullopt},
                         {"KELVO_ASCII", std::nullopt},
                         {"KELVO_UNICODE", std::nullopt},
                         {"COLUMNS", std::nullopt},
                         {"LINES", std::nullopt}};
    return setup;
}

// Each miss is reported on its own, so one call can record several failures.
void expect_texts(const std::string& out, const std::vector<std::string>& shown, const std::vector<std::string>& hidden) {
    for (const std::string& text : shown) EXPECT_NE(out.find(text), std::string::npos) << text << "\n" << out;
    for (const std::string& text : hidden) EXPECT_EQ(out.find(text), std::string::npos) << text << "\n" << out;
}

}  // namespace kelvo::testing
