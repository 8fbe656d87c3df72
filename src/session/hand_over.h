// Handing the terminal to a shell between frames and taking it back: the keyboard reader
// pauses, the full screen is left, the shell runs in the foreground, and everything comes back.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "app/code/code_run_state.h"
#include "app/status.h"
#include "result.h"
#include "store/environment.h"
#include "term/keyboard_reader.h"
#include "term/shell_process.h"
#include "term/terminal_session.h"

namespace kelvo {

// What the hand-over does to the world, one piece at a time, so that the order can be checked
// without a terminal.
struct HandOverSteps {
    std::function<void()> pause_reader;  // returns once the reader stopped, or after at most 2 s
    std::function<void()> resume_reader;
    std::function<bool()> screen_active;
    std::function<void()> leave_screen;
    std::function<Status()> enter_screen;  // raw mode, the entering sequence, the mouse as it was
    std::function<std::string()> choose_shell;
    std::function<ShellOutcome(const ShellCommand&)> run;
    std::function<void(std::string_view)> tell;  // to standard error, on the plain terminal
    std::function<void()> wait_for_enter;
};

// The words shown before an interactive shell: how to get back, and where the newest code
// block is when KELVO_CODE is set.
std::string shell_greeting(const HandOverRequest& request);

// The line after a command, asking for Enter.
std::string command_ending(const ShellOutcome& outcome);

// The status line once the screen is back.
StatusMessage back_from_shell(const std::string& shell, const ShellOutcome& outcome);

// Carries out the request and returns the status message to show. The caller reads the window
// size again and repaints everything afterwards.
StatusMessage carry_out_hand_over(const HandOverRequest& request, const HandOverSteps& steps);

// The real pieces: the reader's pause, the session's leave and resume, SHELL from the
// environment, the process, and standard input and error.
HandOverSteps terminal_hand_over_steps(TerminalSession& terminal, KeyboardReader& reader, Environment environment);

}  // namespace kelvo
