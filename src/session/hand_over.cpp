/*
 * Gives the terminal to a shell or a single command between frames and takes it back, and builds
 * the texts shown around that. carry_out_hand_over drives the work only through the HandOverSteps
 * callbacks, in a fixed order: pause the keyboard reader, leave the full screen if it was active,
 * run, wait for Enter after a command, enter the screen again, then resume the reader.
 * terminal_hand_over_steps binds those callbacks to a real TerminalSession, KeyboardReader and
 * environment. The message helpers turn a ShellOutcome into the words printed on the plain
 * terminal and into the status line shown once the screen is back.
 */
#include "session/hand_over.h"

#include <unistd.h>

#include <cerrno>
#include <chrono>

#include "term/terminal_output.h"

namespace kelvo {
namespace {

constexpr auto kReaderPauseLimit = std::chrono::seconds(2);

// Every pair is scanned and the last match is kept, so a name listed twice yields its later value;
// no match gives nullopt.
std::optional<std::string> variable(const HandOverRequest& request, std::string_view name) {
    std::optional<std::string> value;
    for (const auto& [key, text] : request.environment) {
        if (key == name) value = text;
    }
    return value;
}

// One line from the terminal, which is in its line-by-line mode now; the end of input or an
// error ends the wait too.
void read_one_line() {
    // Reads one byte at a time so that nothing past the newline is taken from standard input; an
    // interrupted read is retried, while end of input (0) or any other error returns.
    char c = 0;
    for (;;) {
        const ssize_t got = ::read(STDIN_FILENO, &c, 1);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0 || c == '\n') return;
    }
}

}  // namespace

std::string shell_greeting(const HandOverRequest& request) {
    std::string text = "\n[Kelvo] You are in a shell. Type exit to go back to Kelvo.\n";
    // The line about the code block appears only when the request's own environment carries
    // KELVO_CODE.
    if (const std::optional<std::string> code = variable(request, "KELVO_CODE")) {
        text += "[Kelvo] The newest code block from the chat is in $KELVO_CODE: " + *code + "\n";
    }
    return text;
}

std::string command_ending(const ShellOutcome& outcome) {
    // A start failure is checked first, so it is reported even if the other fields hold values; a
    // normal exit reports its status even when it is zero.
    if (outcome.start_error) return "\n[Kelvo] Could not start it: " + *outcome.start_error + ". Press Enter to go back.";
    if (outcome.exited_normally) {
        return "\n[Kelvo] The command ended with exit status " + std::to_string(outcome.exit_status) +
               ". Press Enter to go back.";
    }
    return "\n[Kelvo] The command was ended by a signal. Press Enter to go back.";
}

StatusMessage back_from_shell(const std::string& shell, const ShellOutcome& outcome) {
    if (outcome.start_error) {
        return {"The shell could not be started: " + shell + ": " + *outcome.start_error, StatusKind::Problem};
    }
    // A zero status, and an end by a signal (exited_normally false), both give the plain message.
    if (outcome.exited_normally && outcome.exit_status != 0) {
        return {"Back from the shell (exit status " + std::to_string(outcome.exit_status) + ").", StatusKind::Notice};
    }
    return {"Back from the shell.", StatusKind::Notice};
}

StatusMessage carry_out_hand_over(const HandOverRequest& request, const HandOverSteps& steps) {
    // The reader is paused before the screen is left and resumed only after it is entered again,
    // so it is stopped for the whole time the shell runs.
    steps.pause_reader();
    // Remembered so that only a screen that was full before the shell is entered again afterwards.
    const bool full_screen = steps.screen_active();
    if (full_screen) steps.leave_screen();

    // The shell is chosen even for a single command, because the final status line names it when
    // starting fails.
    ShellCommand command{steps.choose_shell(), request.command, request.environment};
    // Only an interactive shell (no command) gets the greeting; a command gets just the ending
    // line after it.
    if (!command.command) steps.tell(shell_greeting(request));
    const ShellOutcome outcome = steps.run(command);
    if (command.command) {
        // The output stays readable until the user is done with it.
        steps.tell(command_ending(outcome));
        steps.wait_for_enter();
    }

    // When the screen was not active, enter_screen is never called and back keeps its default
    // value.
    Status back;
    if (full_screen) back = steps.enter_screen();
    // Resumed whether or not entering the screen succeeded.
    steps.resume_reader();
    // A failed re-entry takes the place of whatever the shell's outcome would have reported.
    if (!back) {
        return {"The shell could not be started: the screen could not be set up again: " + back.error(),
                StatusKind::Problem};
    }
    return back_from_shell(command.shell, outcome);
}

// The lambdas capture terminal and reader by reference, so the returned steps must not be used
// after either is gone; the environment is copied into its closure.
HandOverSteps terminal_hand_over_steps(TerminalSession& terminal, KeyboardReader& reader, Environment environment) {
    HandOverSteps steps;
    // A reader that does not answer in time does not hold the shell up.
    steps.pause_reader = [&reader] { reader.pause(kReaderPauseLimit); };
    steps.resume_reader = [&reader] { reader.resume(); };
    steps.screen_active = [&terminal] { return terminal.active(); };
    steps.leave_screen = [&terminal] { terminal.leave_full_screen(LeaveReason::HandOver); };
    steps.enter_screen = [&terminal] { return terminal.resume_full_screen(); };
    steps.choose_shell = [environment] { return choose_shell(environment); };
    steps.run = run_shell;
    steps.tell = [](std::string_view text) { write_all_bytes(STDERR_FILENO, text); };
    // Waits on standard input directly, while the reader is paused.
    steps.wait_for_enter = read_one_line;
    return steps;
}

}  // namespace kelvo
