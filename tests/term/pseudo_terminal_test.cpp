// The terminal code against a real pseudo-terminal: a child process has the terminal as its
// standard streams, the test plays the user at the other end.
#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <functional>
#include <poll.h>
#include <pty.h>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <utmp.h>
#include <vector>

#include "keys/input_decoder.h"
#include "term/keyboard_reader.h"
#include "term/terminal_output.h"
#include "term/terminal_session.h"
#include "term/window_size.h"

extern char** environ;

namespace kelvo {
namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;
using std::chrono::seconds;

constexpr std::string_view kDone = "<<child done>>";

std::size_t count_of(std::string_view text, std::string_view part) {
    std::size_t count = 0;
    for (std::size_t at = text.find(part); at != std::string_view::npos; at = text.find(part, at + part.size())) {
        ++count;
    }
    return count;
}

// `stty -g` run on the given terminal descriptor.
std::string stty_state(int terminal) {
    int out[2];
    if (::pipe2(out, O_CLOEXEC) != 0) return "pipe failed";
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, terminal, STDIN_FILENO);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    char stty[] = "stty";
    char g[] = "-g";
    char* argv[] = {stty, g, nullptr};
    pid_t child = -1;
    const int spawned = ::posix_spawnp(&child, "stty", &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(out[1]);
    std::string text;
    char buffer[512];
    ssize_t got;
    while ((got = ::read(out[0], buffer, sizeof buffer)) > 0 || (got < 0 && errno == EINTR)) {
        if (got > 0) text.append(buffer, static_cast<std::size_t>(got));
    }
    ::close(out[0]);
    if (spawned != 0) return "spawn failed";
    int status = 0;
    ::waitpid(child, &status, 0);
    return text;
}

// A pseudo-terminal with a child process on its far side.
class PseudoTerminal {
public:
    // Runs `body` in a child whose standard streams and controlling terminal are the slave side;
    // the child's exit status is what `body` returns. `report` is a pipe end the child may write to.
    explicit PseudoTerminal(const std::function<int(int report)>& body) {
        winsize size{};
        size.ws_row = 33;
        size.ws_col = 101;
        if (::openpty(&master_, &slave_, nullptr, nullptr, &size) != 0) return;
        before_ = stty_state(slave_);
        int report[2];
        if (::pipe2(report, O_CLOEXEC) != 0) return;
        report_ = report[0];
        pid_ = ::fork();
        if (pid_ == 0) {
            ::close(master_);
            ::close(report[0]);
            if (::login_tty(::dup(slave_)) != 0) ::_exit(90);
            ::close(slave_);
            ::_exit(body(report[1]));
        }
        ::close(report[1]);
    }

    ~PseudoTerminal() {
        if (pid_ > 0) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
        }
        for (int fd : {master_, slave_, report_}) {
            if (fd >= 0) ::close(fd);
        }
    }

    bool ready() const { return pid_ > 0; }
    int slave() const { return slave_; }
    const std::string& state_before() const { return before_; }
    const std::string& output() const { return output_; }

    // Reads the terminal's output until it contains `text`, for at most ten seconds.
    bool wait_for_output(std::string_view text) {
        const Clock::time_point deadline = Clock::now() + seconds(10);
        while (output_.find(text) == std::string::npos) {
            if (Clock::now() >= deadline) return false;
            drain();
        }
        return true;
    }

    // Reads what output there is, waiting at most a tenth of a second for some, so that the child
    // never blocks on a full terminal buffer.
    void drain() {
        pollfd ready{master_, POLLIN, 0};
        if (::poll(&ready, 1, 100) <= 0) return;
        char buffer[4096];
        const ssize_t got = ::read(master_, buffer, sizeof buffer);
        if (got > 0) output_.append(buffer, static_cast<std::size_t>(got));
    }

    // Types bytes as the user would.
    bool type(std::string_view bytes) { return static_cast<bool>(write_all_bytes(master_, bytes)); }

    // Everything the child wrote to its report pipe, once it closed it (at most ten seconds).
    std::string report() {
        std::string text;
        const Clock::time_point deadline = Clock::now() + seconds(10);
        while (Clock::now() < deadline) {
            pollfd ready{report_, POLLIN, 0};
            if (::poll(&ready, 1, 100) <= 0) continue;
            char buffer[512];
            const ssize_t got = ::read(report_, buffer, sizeof buffer);
            if (got == 0) break;
            if (got > 0) text.append(buffer, static_cast<std::size_t>(got));
        }
        return text;
    }

    // The child's exit status, or -1 when it did not end normally within ten seconds.
    int wait_for_exit() {
        const Clock::time_point deadline = Clock::now() + seconds(10);
        while (Clock::now() < deadline) {
            int status = 0;
            const pid_t ended = ::waitpid(pid_, &status, WNOHANG);
            if (ended == pid_) {
                pid_ = -1;
                return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
            }
            drain();
        }
        return -1;
    }

private:
    int master_ = -1;
    int slave_ = -1;
    int report_ = -1;
    pid_t pid_ = -1;
    std::string before_;
    std::string output_;
};

void report_text(int report, const std::string& text) {
    write_all_bytes(report, text);
    ::close(report);
}

TEST(PseudoTerminal, EnteringAndLeavingRestoresTheModes) {
    PseudoTerminal terminal([](int report) {
        TerminalSession session;
        const Status entered = session.enter_full_screen(false);
        if (!entered) {
            report_text(report, "enter failed: " + entered.error());
            return 1;
        }
        write_terminal("<<entered>>");
        // Wait for the go-ahead, typed by the test once it has looked at the modes.
        char byte = 0;
        const Clock::time_point deadline = Clock::now() + seconds(10);
        while (::read(STDIN_FILENO, &byte, 1) != 1) {
            if (Clock::now() >= deadline) return 2;
        }
        session.leave_full_screen();
        session.leave_full_screen();
        write_terminal(kDone);
        report_text(report, "ok");
        return 0;
    });
    ASSERT_TRUE(terminal.ready());
    ASSERT_FALSE(terminal.state_before().empty());

    ASSERT_TRUE(terminal.wait_for_output("<<entered>>")) << terminal.output();
    EXPECT_NE(stty_state(terminal.slave()), terminal.state_before()) << "raw mode was not set";
    ASSERT_TRUE(terminal.type("g"));

    ASSERT_TRUE(terminal.wait_for_output(kDone)) << terminal.output();
    EXPECT_EQ(terminal.report(), "ok");
    EXPECT_EQ(terminal.wait_for_exit(), 0);

    EXPECT_EQ(stty_state(terminal.slave()), terminal.state_before());
    const std::string& output = terminal.output();
    EXPECT_EQ(count_of(output, kEnterFullScreen), 1u);
    EXPECT_EQ(count_of(output, kLeaveFullScreen), 1u);
    EXPECT_LT(output.find(kEnterFullScreen), output.find(kLeaveFullScreen));
}

TEST(PseudoTerminal, WindowSizeComesFromTheTerminal) {
    PseudoTerminal terminal([](int report) {
        ::unsetenv("COLUMNS");
        ::unsetenv("LINES");
        const WindowSize size = window_size();
        report_text(report, std::to_string(size.columns) + "x" + std::to_string(size.rows));
        return 0;
    });
    ASSERT_TRUE(terminal.ready());
    EXPECT_EQ(terminal.report(), "101x33");
    EXPECT_EQ(terminal.wait_for_exit(), 0);
}

TEST(PseudoTerminal, TypedKeysArriveAsEvents) {
    PseudoTerminal terminal([](int report) {
        TerminalSession session;
        if (!session.enter_full_screen(false)) return 1;
        InputChannel channel;
        KeyboardReader reader;
        if (!reader.start(channel)) return 2;
        InputDecoder decoder;
        std::string names;
        int events = 0;
        const Clock::time_point deadline = Clock::now() + seconds(10);
        while (events < 3 && Clock::now() < deadline) {
            const std::optional<InputMessage> message = channel.receive(milliseconds(40));
            if (!message) continue;
            if (message->kind != InputMessage::Kind::Bytes) break;
            for (const KeyEvent& event : decode_input(decoder, message->text)) {
                names += (events++ == 0 ? "" : " ") + key_name(event);
            }
        }
        reader.stop();
        session.leave_full_screen();
        report_text(report, names);
        return 0;
    });
    ASSERT_TRUE(terminal.ready());
    // Raw mode is set before the entering sequence is written.
    ASSERT_TRUE(terminal.wait_for_output(kEnterFullScreen)) << terminal.output();
    ASSERT_TRUE(terminal.type("\x1b[A"));
    ASSERT_TRUE(terminal.type("x"));
    ASSERT_TRUE(terminal.type("\x03"));  // Ctrl-C is a key here, not a signal
    EXPECT_EQ(terminal.report(), "Up x C-c");
    EXPECT_EQ(terminal.wait_for_exit(), 0);
    EXPECT_EQ(stty_state(terminal.slave()), terminal.state_before());
}

}  // namespace
}  // namespace kelvo
