/*
 * Runs curl as a child process with three private pipes. The configuration goes in on standard
 * input, the response comes out on standard output through CurlSource, and a detached thread
 * drains standard error into the shared CurlProcess. CurlProcess guards the pid and the input
 * descriptor with one mutex and the error text with another, and it waits for the child only once,
 * keeping how it ended. CurlSource reads until the end of the stream, then waits for curl and
 * turns a failed exit into an ExchangeError using the collected error output. release kills a
 * child that has not been waited for, then reaps it.
 */
#include "http/curl_process.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <thread>

#include "http/curl_config.h"
#include "http/exchange_error.h"
#include "sys/pipes.h"
#include "text/utf8.h"
#include "sys/child_signals.h"
#include "sys/sigpipe_held.h"

// environ passes the program's environment on to curl.
extern char** environ;

namespace kelvo {
namespace {

void close_fd(int& fd) {
    if (fd >= 0) ::close(fd);
    fd = -1;
}

// Writes to a pipe whose reader may be gone, without the program seeing SIGPIPE.
void write_without_sigpipe(int fd, std::string_view text) {
    // Keeps SIGPIPE from reaching the program while the write runs; on EPIPE it is told so.
    SigpipeHeld held;
    while (!text.empty()) {
        const ssize_t written = ::write(fd, text.data(), text.size());
        if (written < 0) {
            if (errno == EINTR) continue;
            if (errno == EPIPE) held.broken_pipe();
            // Any other error, or a closed pipe, drops the rest of the text.
            break;
        }
        text.remove_prefix(static_cast<std::size_t>(written));
    }
}

// Runs on its own thread until end of file, so curl never blocks on a full error pipe. The shared
// pointer keeps the CurlProcess alive while this still needs it.
void read_error_output(std::shared_ptr<CurlProcess> process, int fd) {
    std::string text;
    char buffer[4096];
    for (;;) {
        const ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got > 0) {
            // curl writes a few lines at most; a flood is cut rather than kept.
            if (text.size() < 65536) text.append(buffer, static_cast<std::size_t>(got));
            continue;
        }
        if (got < 0 && errno == EINTR) continue;
        break;
    }
    ::close(fd);
    // Setting the text, even when empty, wakes whoever waits in error_output.
    process->set_error_output(to_valid_utf8(text));
}

}  // namespace

CurlProcess::CurlProcess(pid_t pid, int input_fd) : pid_(pid), input_fd_(input_fd) {}

CurlProcess::~CurlProcess() { release(); }

void CurlProcess::write_input_and_close(std::string_view text) {
    int fd = -1;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        fd = input_fd_;
        // Taken and cleared under the lock, so only one caller writes, and wait_locked will not
        // close it a second time.
        input_fd_ = -1;
    }
    if (fd < 0) return;
    write_without_sigpipe(fd, text);
    ::close(fd);
}

void CurlProcess::kill() {
    std::lock_guard<std::mutex> lock(mutex_);
    // No signal once the child is reaped, since its pid could by then belong to another process.
    if (!waited_ && pid_ > 0) ::kill(pid_, SIGKILL);
}

CurlProcess::Ending CurlProcess::wait_locked() {
    // Closing the input first gives curl the end of its configuration, so the wait cannot hang on
    // curl still reading it.
    close_fd(input_fd_);
    if (waited_) return ending_;
    waited_ = true;
    int status = 0;
    pid_t got = -1;
    do {
        got = ::waitpid(pid_, &status, 0);
    } while (got < 0 && errno == EINTR);
    if (got == pid_ && WIFEXITED(status)) {
        ending_ = Ending{true, WEXITSTATUS(status)};
    } else {
        ending_ = Ending{false, 0};  // killed, or the wait itself failed
    }
    return ending_;
}

CurlProcess::Ending CurlProcess::close_input_and_wait() {
    std::lock_guard<std::mutex> lock(mutex_);
    return wait_locked();
}

void CurlProcess::release() {
    std::lock_guard<std::mutex> lock(mutex_);
    if (!waited_ && pid_ > 0) ::kill(pid_, SIGKILL);
    wait_locked();
}

std::string CurlProcess::error_output() {
    std::unique_lock<std::mutex> lock(error_mutex_);
    // Waits until the reader thread has finished, that is, until curl's standard error has closed.
    error_ready_.wait(lock, [&] { return error_done_; });
    return error_text_;
}

void CurlProcess::set_error_output(std::string text) {
    {
        std::lock_guard<std::mutex> lock(error_mutex_);
        error_text_ = std::move(text);
        error_done_ = true;
    }
    error_ready_.notify_all();
}

Result<StartedCurl> start_curl() {
    int input[2] = {-1, -1};
    int output[2] = {-1, -1};
    int errors[2] = {-1, -1};
    const auto close_all = [&] {
        for (int* pipe : {input, output, errors}) {
            close_fd(pipe[0]);
            close_fd(pipe[1]);
        }
    };
    if (!open_private_pipe(input) || !open_private_pipe(output) || !open_private_pipe(errors)) {
        // errno is saved before close_all, whose close calls may change it.
        const int error = errno;
        close_all();
        return fail("Could not start curl: " + std::string(std::strerror(error)));
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, input[0], STDIN_FILENO);
    posix_spawn_file_actions_adddup2(&actions, output[1], STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&actions, errors[1], STDERR_FILENO);
    const ChildSignalAttributes attributes;
    char program[] = "curl";
    char quiet[] = "-q";
    char config[] = "--config";
    char from_input[] = "-";
    // -q makes curl skip its default configuration file, and --config - reads the options from
    // standard input.
    char* argv[] = {program, quiet, config, from_input, nullptr};
    pid_t pid = -1;
    const int spawned = ::posix_spawnp(&pid, program, &actions, attributes.get(), argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    // The child's ends are closed in the parent whatever spawn returned, so that end of file
    // arrives once curl exits.
    close_fd(input[0]);
    close_fd(output[1]);
    close_fd(errors[1]);
    // posix_spawnp returns its error number instead of setting errno.
    if (spawned != 0) {
        close_all();
        if (spawned == ENOENT) {
            return fail("HTTPS addresses need the 'curl' command, which was not found. Install curl, or use an "
                        "http:// address.");
        }
        return fail("Could not start curl: " + std::string(std::strerror(spawned)));
    }
    auto process = std::make_shared<CurlProcess>(pid, input[1]);
    try {
        std::thread(read_error_output, process, errors[0]).detach();
    } catch (const std::system_error&) {
        // Without the reader nobody would empty curl's error pipe; stop it rather than let it hang.
        close_fd(errors[0]);
        close_fd(output[0]);
        // Marks the error output ready so that nothing waits for it forever. The process is then
        // killed and reaped when its last owner lets go of it.
        process->set_error_output("");
        return fail("Could not start curl: cannot start a thread to read its errors");
    }
    return StartedCurl{std::move(process), output[0]};
}

CurlSource::~CurlSource() {
    // The child is released before its output is closed, so one still running is killed and reaped
    // first.
    process_->release();
    if (output_fd_ >= 0) ::close(output_fd_);
}

Result<std::size_t, ExchangeError> CurlSource::read_some(char* buffer, std::size_t size) {
    // After the end of the stream, each read returns 0 without waiting again.
    if (ended_) return std::size_t{0};
    for (;;) {
        const ssize_t got = ::read(output_fd_, buffer, size);
        if (got > 0) return static_cast<std::size_t>(got);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) return ExchangeError::system(errno);
        break;
    }
    ended_ = true;
    // End of stream: reap curl and check how it ended; error_output waits for the reader thread.
    const CurlProcess::Ending ending = process_->close_input_and_wait();
    if (std::optional<std::string> failure =
            curl_failure(ending.exited_normally, ending.exit_status, process_->error_output())) {
        return ExchangeError::finished(std::move(*failure));
    }
    return std::size_t{0};
}

}  // namespace kelvo
