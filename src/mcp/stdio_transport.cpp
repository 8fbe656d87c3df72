/*
 * Runs a tool server as a child process and speaks JSON-RPC to it one line at a time over its
 * standard input and output. Requests are written under a lock to the non-blocking input and then
 * wait in PendingAnswers. A reader thread turns output lines into delivered answers and error
 * output into an ErrorTail. A watcher thread reaps the child and fails every pending request with
 * a sentence telling how it ended. The transport and both threads share one State through a shared
 * pointer, and close ends the process group, wakes the reader through a pipe and joins the
 * threads.
 */
#include "mcp/stdio_transport.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <optional>
#include <sstream>
#include <thread>

#include "mcp/error_tail.h"
#include "mcp/json_rpc.h"
#include "sys/child_signals.h"
#include "sys/pipes.h"
#include "sys/search_path.h"
#include "sys/sigpipe_held.h"
#include "text/error_text.h"
#include "text/utf8.h"

extern char** environ;

namespace kelvo {
namespace {

// This is the longest error-output line kept, and also the cut applied to an unreadable output
// line added to the tail.
constexpr std::size_t kStdioErrorLineLimit = 4096;
// How many characters of the first unreadable output line are quoted in failure sentences.
constexpr std::size_t kStdioShownGarbage = 200;
constexpr std::size_t kStdioReadPiece = 65536;
// How long the end of a server waits for the last of its error output before it is told.
constexpr auto kStdioLastWordsWait = std::chrono::milliseconds(1000);
constexpr auto kStdioKilledWait = std::chrono::milliseconds(5000);
// Prefixes lines from the server's standard output in the error tail, telling them apart from its
// error output.
constexpr const char* kStdioOutputMark = "stdout: ";
constexpr const char* kStdioStoppedSentence = "The tool server was stopped.";

void stdio_close(int& fd) {
    if (fd >= 0) ::close(fd);
    fd = -1;
}

}  // namespace

struct StdioTransport::State {
    pid_t pid = -1;
    std::string program;

    // Held for each whole write and while input_fd is closed, so lines from different threads
    // never interleave and the descriptor is not closed under a writer.
    std::mutex write_mutex;
    int input_fd = -1;
    int output_fd = -1;
    int error_fd = -1;
    // The reader polls the read end; close writes one byte to the other end to end that wait.
    int wake[2] = {-1, -1};

    std::shared_ptr<PendingAnswers> pending = PendingAnswers::make();
    ErrorTail tail;
    OnServerEnd on_end;

    // Guards the flags and first_garbage below; changed is notified when reaped, streams_done or
    // stopping change.
    std::mutex mutex;
    std::condition_variable changed;
    bool reaped = false;
    int wait_status = 0;
    bool stopping = false;
    bool ready = false;
    bool closed = false;
    bool streams_done = false;
    std::optional<std::string> first_garbage;
    std::thread reader;
    std::thread watcher;

    // Runs when the last owner lets go, which may be a detached thread, so the descriptors outlive
    // every user.
    ~State() {
        stdio_close(input_fd);
        stdio_close(output_fd);
        stdio_close(error_fd);
        stdio_close(wake[0]);
        stdio_close(wake[1]);
    }
};

namespace {

using StdioState = StdioTransport::State;

enum class StdioWrite { Written, TimedOut, Broken };

// Writes the whole line to the server's input (non-blocking, so that a server that reads nothing
// holds the writer only until the deadline). SIGPIPE is held back for this thread and a pending
// one raised by the write taken away again, so the program never sees it.
StdioWrite stdio_write_line(StdioState& state, std::string_view text, SteadyDeadline deadline) {
    const std::lock_guard<std::mutex> lock(state.write_mutex);
    // After close the input is gone and every write fails at once.
    if (state.input_fd < 0) return StdioWrite::Broken;
    std::string line(text);
    line += '\n';
    std::string_view left = line;

    SigpipeHeld held;
    StdioWrite outcome = StdioWrite::Written;
    while (!left.empty()) {
        const ssize_t written = ::write(state.input_fd, left.data(), left.size());
        if (written > 0) {
            left.remove_prefix(static_cast<std::size_t>(written));
            continue;
        }
        if (written < 0 && errno == EINTR) continue;
        if (written < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            const auto now = std::chrono::steady_clock::now();
            if (now >= deadline) {
                outcome = StdioWrite::TimedOut;
                break;
            }
            // The poll lasts one millisecond past the time left, capped at a second, so rounding
            // down never wakes it just short of the deadline: 300 ms left gives a 301 ms poll, 5 s
            // left gives 1000 ms.
            const auto wait = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - now).count();
            pollfd writable{state.input_fd, POLLOUT, 0};
            ::poll(&writable, 1, static_cast<int>(std::min<long long>(wait + 1, 1000)));
            continue;
        }
        // A write that returns 0, or fails with any other error, also counts as Broken.
        if (written < 0 && errno == EPIPE) held.broken_pipe();
        outcome = StdioWrite::Broken;
        break;
    }
    return outcome;
}

std::string stdio_shown(std::string_view line) {
    // At most 200 characters are quoted, made valid UTF-8, with an ellipsis when the line was
    // longer.
    std::string shown = to_valid_utf8(first_characters(line, kStdioShownGarbage));
    if (shown.size() < line.size()) shown += "…";
    return shown;
}

void stdio_take_message(StdioState& state, std::string_view line, bool too_long) {
    // The dropped line may have been the answer to any waiting request, so all of them fail;
    // requests sent later are not affected.
    if (too_long) {
        state.tail.add(std::string(kStdioOutputMark) + "a line longer than 16 MiB was dropped");
        state.pending->fail_waiting("The server sent a message longer than 16 MiB.");
        return;
    }
    if (trim_white_space(line).empty()) return;
    RpcMessage message = read_rpc_message(line);
    if (auto* response = std::get_if<RpcResponse>(&message)) {
        RpcOutcome outcome = JsonValue();
        if (auto* error = std::get_if<RpcError>(&response->outcome)) {
            outcome = RpcFailure{RpcFailure::Kind::Refused, rpc_error_sentence(*error)};
        } else {
            outcome = std::move(std::get<JsonValue>(response->outcome));
        }
        // deliver returns false when nobody waits for that id any more, as after a deadline or a
        // cancel.
        const bool matched = response->id && state.pending->deliver(*response->id, std::move(outcome));
        // An answer that comes too late is normal; an error that names no request is kept to look at.
        if (!matched && !response->id && std::holds_alternative<RpcError>(response->outcome)) {
            state.tail.add(std::string(kStdioOutputMark) + rpc_error_sentence(std::get<RpcError>(response->outcome)));
        }
    } else if (auto* request = std::get_if<RpcServerRequest>(&message)) {
        // Answered from the reader thread, which may wait up to 5 s for the input; the outcome of
        // the write is not looked at.
        stdio_write_line(state, rpc_answer_text(*request), std::chrono::steady_clock::now() + std::chrono::seconds(5));
    } else if (std::holds_alternative<RpcUnreadable>(message)) {
        state.tail.add(std::string(kStdioOutputMark) + std::string(line.substr(0, kStdioErrorLineLimit)));
        const std::lock_guard<std::mutex> lock(state.mutex);
        // Only the first unreadable line is kept; the watcher and failure_note read it under the
        // same mutex.
        if (!state.first_garbage) state.first_garbage = stdio_shown(line);
    }
}

// Reads the server's output and error output until both end or the transport is closed.
void stdio_read_streams(std::shared_ptr<StdioState> state) {
    // Output is split into message lines up to kMaxMessageLine bytes, and error output into lines
    // up to 4096 bytes.
    LineSplitter messages(kMaxMessageLine);
    LineSplitter errors(kStdioErrorLineLimit);
    const auto take_message = [&](std::string_view line, bool too_long) { stdio_take_message(*state, line, too_long); };
    const auto take_error = [&](std::string_view line, bool) { state->tail.add(line); };
    std::string piece(kStdioReadPiece, '\0');
    bool output_open = true;
    bool errors_open = true;
    while (output_open || errors_open) {
        pollfd fds[3] = {{output_open ? state->output_fd : -1, POLLIN, 0},
                         {errors_open ? state->error_fd : -1, POLLIN, 0},
                         {state->wake[0], POLLIN, 0}};
        // Waits with no timeout; poll ignores entries of -1, so a stream that has ended drops out
        // while the other is still read.
        const int ready = ::poll(fds, 3, -1);
        if (ready < 0 && errno == EINTR) continue;
        // An event on the wake pipe means close has begun, and it ends the loop, as does a poll
        // failure, without reading what is left.
        if (ready < 0 || fds[2].revents != 0) break;
        for (int which = 0; which < 2; ++which) {
            if (fds[which].fd < 0 || fds[which].revents == 0) continue;
            const ssize_t got = ::read(fds[which].fd, piece.data(), piece.size());
            // A read of 0, or any failure other than EINTR or EAGAIN, ends that stream and flushes
            // its unfinished last line.
            if (got < 0 && (errno == EINTR || errno == EAGAIN)) continue;
            const std::string_view bytes(piece.data(), got > 0 ? static_cast<std::size_t>(got) : 0);
            if (which == 0) {
                if (got > 0) {
                    messages.feed(bytes, take_message);
                } else {
                    messages.finish(take_message);
                    output_open = false;
                }
            } else {
                if (got > 0) {
                    errors.feed(bytes, take_error);
                } else {
                    errors.finish(take_error);
                    errors_open = false;
                }
            }
        }
    }
    // Error output still open when a wake ends the loop has its partial last line flushed into the
    // tail.
    if (errors_open) errors.finish(take_error);
    {
        const std::lock_guard<std::mutex> lock(state->mutex);
        // This tells the watcher that the server's last words are in the tail.
        state->streams_done = true;
    }
    state->changed.notify_all();
}

std::string stdio_garbage_note(const std::optional<std::string>& garbage) {
    return garbage ? " Its first line that is not JSON: " + *garbage : std::string();
}

// Waits for the server's end and, when nobody is stopping it, tells of it.
void stdio_watch(std::shared_ptr<StdioState> state) {
    int status = 0;
    pid_t got = -1;
    do {
        // Blocks until the child ends, retrying when a signal interrupts the wait.
        got = ::waitpid(state->pid, &status, 0);
    } while (got < 0 && errno == EINTR);
    std::unique_lock<std::mutex> lock(state->mutex);
    state->reaped = true;
    state->wait_status = status;
    // close waits on reaped to learn that its signals have worked.
    state->changed.notify_all();
    // Once close is under way, the pending requests get the plain stopped sentence and no end
    // report is made.
    if (state->stopping) {
        lock.unlock();
        state->pending->break_all(kStdioStoppedSentence);
        return;
    }
    // Whatever it left running in its group goes with it.
    ::kill(-state->pid, SIGTERM);
    // Its last words are read before its end is told.
    state->changed.wait_for(lock, kStdioLastWordsWait, [&] { return state->streams_done || state->stopping; });
    const bool ready = state->ready;
    const std::optional<std::string> garbage = state->first_garbage;
    lock.unlock();

    // For example, exit status 1 before mark_ready with a last tail line of "no key" gives "The
    // server ended with status 1 before it was ready: no key."
    std::string message = server_end_words(status);
    if (!ready) message += " before it was ready";
    const std::string last = state->tail.last();
    message += last.empty() ? "." : ": " + last;
    // The note is left off when the tail's last line is that same unreadable line, so that it is
    // not told twice.
    if (garbage && last != kStdioOutputMark + *garbage) message += stdio_garbage_note(garbage);
    state->pending->break_all(message);

    lock.lock();
    // Checked again after break_all, since close may have started meanwhile; on_end runs without
    // the mutex, as it may itself call close.
    const bool report = ready && !state->stopping && state->on_end;
    lock.unlock();
    if (report) state->on_end(message);
}

std::vector<std::string> stdio_environment(const NamedValues& extra) {
    std::vector<std::string> entries;
    // Entries whose name appears in extra are left out so that extra replaces them: PATH in both
    // yields only extra's PATH.
    const auto replaced = [&](std::string_view entry) {
        const std::string_view name = entry.substr(0, entry.find('='));
        return std::any_of(extra.begin(), extra.end(), [&](const auto& pair) { return pair.first == name; });
    };
    for (char** entry = environ; entry != nullptr && *entry != nullptr; ++entry) {
        if (!replaced(*entry)) entries.emplace_back(*entry);
    }
    for (const auto& [name, value] : extra) {
        // Names that are empty or that contain = are skipped, since they cannot form a NAME=value
        // entry.
        if (name.empty() || name.find('=') != std::string::npos) continue;
        entries.push_back(name + "=" + value);
    }
    return entries;
}

std::string stdio_start_failure(const std::string& program, int error) {
    if (error == ENOENT) return "Could not start " + program + ": no such program.";
    std::string words = error_text(error);
    // The system's text gets a lower-case first letter to sit mid-sentence: "Permission denied"
    // gives "Could not start srv: permission denied."
    if (!words.empty()) words[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(words[0])));
    return "Could not start " + program + ": " + words + ".";
}

// Whether any process of the group still runs. A member that has ended but waits to be reaped
// (an orphan the system's first process has not got to yet) does not count, where /proc tells.
bool stdio_group_alive(pid_t group) {
    // Signal 0 with a negative id sends nothing; it only checks that some member of the group
    // exists and can be signalled.
    if (::kill(-group, 0) != 0) return false;
    std::error_code error;
    std::filesystem::directory_iterator entries("/proc", error);
    if (error) return true;
    for (const auto& entry : entries) {
        const std::string name = entry.path().filename().string();
        if (name.empty() || name.find_first_not_of("0123456789") != std::string::npos) continue;
        std::ifstream in(entry.path() / "stat");
        std::string line;
        if (!std::getline(in, line)) continue;
        // "pid (name) state ppid pgrp ...": the name may hold anything, so read after its last ')'.
        const std::size_t close = line.rfind(')');
        if (close == std::string::npos) continue;
        std::istringstream fields(line.substr(close + 1));
        char state = 0;
        long parent = 0;
        long member_of = 0;
        if (!(fields >> state >> parent >> member_of)) continue;
        // A process in state Z or X has ended; only the others count.
        if (member_of == group && state != 'Z' && state != 'X') return true;
    }
    return false;
}

// Why a write to the server failed: its input is closed because it ended, mostly, and the
// sentence telling of that end follows within moments.
std::string stdio_broken_sentence(StdioState& state, SteadyDeadline deadline) {
    // Waits at most twice the last-words wait, and never past the caller's deadline, because the
    // watcher itself waits up to a second before it breaks the answers.
    const SteadyDeadline soon = std::min(deadline, std::chrono::steady_clock::now() + kStdioLastWordsWait * 2);
    if (const std::optional<std::string> broken = state.pending->wait_broken(soon)) return *broken;
    return "The server stopped reading its input.";
}

}  // namespace

std::string server_end_words(int wait_status) {
    // The sentence has no full stop; the watcher adds the rest.
    if (WIFEXITED(wait_status)) return "The server ended with status " + std::to_string(WEXITSTATUS(wait_status));
    if (WIFSIGNALED(wait_status)) {
        const int signal = WTERMSIG(wait_status);
        const char* name = ::strsignal(signal);
        return "The server was stopped by signal " + std::to_string(signal) +
               (name != nullptr ? " (" + std::string(name) + ")" : std::string());
    }
    return "The server ended";
}

Result<std::unique_ptr<StdioTransport>> StdioTransport::start(const ToolServer& server, OnServerEnd on_end) {
    if (server.command.empty() || server.command[0].empty()) {
        return fail("The tool server " + server.name + " has no command to run.");
    }
    const std::string& program = server.command[0];
    const char* path_value = std::getenv("PATH");
    // Without PATH, execvp looks in the system's own folders.
    const std::optional<std::string> search_path = path_value != nullptr ? path_value : "/bin:/usr/bin";
    // The program is looked up first, so a missing one is reported as no such program before any
    // pipe is opened.
    const std::optional<std::string> found =
        find_program(program, search_path, file_facts, EmptyPathEntry::CurrentFolder);
    if (!found) return fail(stdio_start_failure(program, ENOENT));

    auto state = std::make_shared<State>();
    state->program = program;
    state->on_end = std::move(on_end);
    int input[2] = {-1, -1};
    int output[2] = {-1, -1};
    int errors[2] = {-1, -1};
    const auto close_all = [&] {
        for (int* pipe : {input, output, errors}) {
            stdio_close(pipe[0]);
            stdio_close(pipe[1]);
        }
    };
    // The wake pipe lives in the state, whose destructor closes it; close_all closes the other
    // three.
    if (!open_private_pipe(input) || !open_private_pipe(output) || !open_private_pipe(errors) ||
        !open_private_pipe(state->wake)) {
        // errno is saved before close_all, whose closes may change it.
        const int error = errno;
        close_all();
        return fail(stdio_start_failure(program, error));
    }

    // argv and envp point into these copies, which must live until posix_spawn returns.
    std::vector<std::string> words = server.command;
    std::vector<char*> argv;
    for (std::string& word : words) argv.push_back(word.data());
    argv.push_back(nullptr);
    std::vector<std::string> environment = stdio_environment(server.env);
    std::vector<char*> envp;
    for (std::string& entry : environment) envp.push_back(entry.data());
    envp.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, input[0], STDIN_FILENO);
    posix_spawn_file_actions_adddup2(&actions, output[1], STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&actions, errors[1], STDERR_FILENO);
    const ChildSignalAttributes attributes(true);
    const int spawned = ::posix_spawn(&state->pid, found->c_str(), &actions, attributes.get(), argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    // The parent closes the child's ends so that the reader sees end of file on the output once
    // the server and its children have closed theirs.
    stdio_close(input[0]);
    stdio_close(output[1]);
    stdio_close(errors[1]);
    state->input_fd = input[1];
    state->output_fd = output[0];
    state->error_fd = errors[0];
    if (spawned != 0) {
        // A pid of -1 keeps close and the destructor from signalling anything; the parent's ends
        // are already in the state and are closed with it.
        state->pid = -1;
        return fail(stdio_start_failure(program, spawned));
    }
    ::fcntl(state->input_fd, F_SETFL, ::fcntl(state->input_fd, F_GETFL) | O_NONBLOCK);

    std::unique_ptr<StdioTransport> transport(new StdioTransport(state));
    try {
        // The watcher starts first, so a server that ends is still reaped even when no reader
        // thread can be made.
        state->watcher = std::thread(stdio_watch, state);
        state->reader = std::thread(stdio_read_streams, state);
    } catch (const std::system_error&) {
        transport->close();
        return fail("Could not start " + program + ": no thread to read its output.");
    }
    return transport;
}

StdioTransport::~StdioTransport() { close(); }

RpcOutcome StdioTransport::request(std::int64_t id, const std::string& text, SteadyDeadline deadline,
                                   const std::shared_ptr<CancelHandle>& cancel) {
    if (cancel && cancel->is_cancelled()) return RpcFailure{RpcFailure::Kind::Cancelled, ""};
    state_->pending->expect(id);
    const StdioWrite written = stdio_write_line(*state_, text, deadline);
    if (written == StdioWrite::Written) return state_->pending->wait(id, deadline, cancel);
    // After any failed write the slot is forgotten, so no answer is kept for it.
    state_->pending->forget(id);
    if (written == StdioWrite::TimedOut) return RpcFailure{RpcFailure::Kind::TimedOut, ""};
    return RpcFailure{RpcFailure::Kind::Broken, stdio_broken_sentence(*state_, deadline)};
}

Status StdioTransport::notify(const std::string& text, SteadyDeadline deadline) {
    const StdioWrite written = stdio_write_line(*state_, text, deadline);
    if (written == StdioWrite::Written) return {};
    return fail(stdio_broken_sentence(*state_, deadline));
}

// ready decides whether the watcher's sentence adds "before it was ready" and whether on_end is
// called.
void StdioTransport::mark_ready() {
    const std::lock_guard<std::mutex> lock(state_->mutex);
    state_->ready = true;
}

std::string StdioTransport::failure_note() const {
    const std::lock_guard<std::mutex> lock(state_->mutex);
    return stdio_garbage_note(state_->first_garbage);
}

std::vector<std::string> StdioTransport::error_lines() const { return state_->tail.lines(); }

void StdioTransport::close() {
    StdioState& state = *state_;
    {
        const std::lock_guard<std::mutex> lock(state.mutex);
        // Only the first call acts; stopping keeps the watcher from reporting the end.
        if (state.closed) return;
        state.closed = true;
        state.stopping = true;
    }
    state.changed.notify_all();
    {
        const std::lock_guard<std::mutex> lock(state.write_mutex);
        // Closing under write_mutex waits for any writer to finish, and tells the server that its
        // input has ended.
        stdio_close(state.input_fd);
    }
    if (state.pid > 0) {
        std::unique_lock<std::mutex> lock(state.mutex);
        const auto started = std::chrono::steady_clock::now();
        const bool ended_before = state.reaped;
        // A server already reaped gets no signals; otherwise SIGTERM goes to its group and close
        // waits up to kServerEndGrace for the reap.
        if (!ended_before) {
            ::kill(-state.pid, SIGTERM);
            state.changed.wait_for(lock, kServerEndGrace, [&] { return state.reaped; });
            // What it started may still be ending; it has what is left of the same grace.
            while (state.reaped && stdio_group_alive(state.pid) &&
                   std::chrono::steady_clock::now() - started < kServerEndGrace) {
                state.changed.wait_for(lock, std::chrono::milliseconds(20));
            }
            ::kill(-state.pid, SIGKILL);
            // Once the group has had SIGKILL, the reap is awaited for at most 5 s.
            state.changed.wait_for(lock, kStdioKilledWait, [&] { return state.reaped; });
        }
    }
    // Requests still waiting, and any sent later, fail with the stopped sentence.
    state.pending->break_all(kStdioStoppedSentence);
    if (state.wake[1] >= 0) {
        const char byte = 1;
        [[maybe_unused]] const ssize_t ignored = ::write(state.wake[1], &byte, 1);
    }
    bool reaped = false;
    {
        const std::lock_guard<std::mutex> lock(state.mutex);
        reaped = state.reaped;
    }
    // A thread that closes its own transport (an end report that stops the server) cannot wait
    // for itself; it lets go instead, as it does of a process that not even SIGKILL ended.
    for (std::thread* thread : {&state.reader, &state.watcher}) {
        if (!thread->joinable()) continue;
        const bool own = thread->get_id() == std::this_thread::get_id();
        // The watcher is detached while its child is unreaped, since it stays blocked in waitpid;
        // the shared state stays alive for it.
        if (own || (thread == &state.watcher && !reaped && state.pid > 0)) {
            thread->detach();
        } else {
            thread->join();
        }
    }
}

}  // namespace kelvo
