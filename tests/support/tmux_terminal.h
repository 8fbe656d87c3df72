// A real terminal emulator for tests: a tmux session of a fixed size running one command.
#pragma once

#include <chrono>
#include <string>

namespace kelvo::testing {

class TmuxTerminal {
public:
    // Starts `command` (run by sh) in a new tmux server of its own, columns x rows.
    TmuxTerminal(const std::string& command, int columns, int rows);
    ~TmuxTerminal();
    TmuxTerminal(const TmuxTerminal&) = delete;
    TmuxTerminal& operator=(const TmuxTerminal&) = delete;

    bool started() const { return started_; }
    // The visible screen, one line per row.
    std::string screen() const;
    // Polls the screen until it contains `text`; false when the deadline passes first.
    bool wait_for(const std::string& text, std::chrono::milliseconds deadline = std::chrono::seconds(10)) const;
    // tmux key names: "q", "Escape", "Tab", "C-c", or literal text with `literal`.
    void send_keys(const std::string& keys, bool literal = false) const;
    void resize(int columns, int rows) const;
    // Whether the program in the pane has switched to the alternate screen.
    bool alternate_screen() const;

private:
    std::string tmux(const std::string& arguments) const;

    std::string socket_;
    bool started_ = false;
};

// True when tmux can be run on this machine.
bool tmux_available();

}  // namespace kelvo::testing
