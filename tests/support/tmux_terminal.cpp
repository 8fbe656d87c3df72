/*
 * Drives a tmux server that belongs to one TmuxTerminal. The constructor names a socket after the
 * process id and a counter, then starts a detached session of the given size running the command.
 * Every later call goes through tmux(), which runs one tmux command on that socket and returns its
 * standard output. Reading the screen, waiting for text, sending keys and resizing are each one
 * such command, and the destructor kills the server only when the session started.
 */
#include "support/tmux_terminal.h"

#include <unistd.h>

#include <array>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <thread>

namespace kelvo::testing {
namespace {

// Wraps text in single quotes for sh; each quote inside becomes '\'' (close, escaped quote,
// reopen), so it's turns into 'it'\''s'.
std::string quoted(const std::string& text) {
    std::string out = "'";
    for (char c : text) {
        if (c == '\'') {
            out += "'\\''";
        } else {
            out += c;
        }
    }
    return out + "'";
}

// Reads the command's whole output in 4096-byte pieces until fread returns 0; a failed popen gives
// an empty string.
std::string run_capture(const std::string& command) {
    std::string output;
    FILE* pipe = ::popen(command.c_str(), "r");
    if (pipe == nullptr) return output;
    std::array<char, 4096> buffer{};
    while (std::size_t got = std::fread(buffer.data(), 1, buffer.size(), pipe)) output.append(buffer.data(), got);
    ::pclose(pipe);
    return output;
}

}  // namespace

bool tmux_available() { return std::system("command -v tmux >/dev/null 2>&1") == 0; }

TmuxTerminal::TmuxTerminal(const std::string& command, int columns, int rows) {
    static std::atomic<int> counter{0};
    // The process id keeps tests running in parallel processes apart, and the counter keeps
    // terminals within one process apart, so each gets its own server.
    socket_ = "kelvo-test-" + std::to_string(::getpid()) + "-" + std::to_string(counter++);
    // -f /dev/null keeps any user tmux configuration from changing the session.
    const std::string start = "tmux -L " + socket_ + " -f /dev/null new-session -d -x " + std::to_string(columns) +
                              " -y " + std::to_string(rows) + " " + quoted(command) + " 2>/dev/null";
    started_ = std::system(start.c_str()) == 0;
    if (started_) tmux("set-option -g status off");
}

TmuxTerminal::~TmuxTerminal() {
    if (started_) tmux("kill-server");
}

std::string TmuxTerminal::tmux(const std::string& arguments) const {
    // stderr is discarded, so a failing tmux command shows up only as empty or short output.
    return run_capture("tmux -L " + socket_ + " " + arguments + " 2>/dev/null");
}

std::string TmuxTerminal::screen() const { return tmux("capture-pane -p"); }

// Captures the pane every 50 ms against a steady clock; a zero deadline returns false without
// looking.
bool TmuxTerminal::wait_for(const std::string& text, std::chrono::milliseconds deadline) const {
    const auto until = std::chrono::steady_clock::now() + deadline;
    while (std::chrono::steady_clock::now() < until) {
        // Lines the terminal wrapped are joined, so a text cut at the right edge is still found.
        if (tmux("capture-pane -p -J").find(text) != std::string::npos) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
}

void TmuxTerminal::send_keys(const std::string& keys, bool literal) const {
    // -l makes tmux type the text as given instead of reading it as key names, and quoting keeps
    // spaces and quotes in one argument.
    tmux(std::string("send-keys ") + (literal ? "-l " : "") + quoted(keys));
}

void TmuxTerminal::resize(int columns, int rows) const {
    tmux("resize-window -x " + std::to_string(columns) + " -y " + std::to_string(rows));
}

// The format prints 1 when the pane is on the alternate screen; the comparison includes the
// newline display-message ends with.
bool TmuxTerminal::alternate_screen() const { return tmux("display-message -p '#{alternate_on}'") == "1\n"; }

}  // namespace kelvo::testing
