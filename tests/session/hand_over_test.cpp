// The hand-over's order of steps, what it prints on the plain terminal and the status it leaves,
// with every step a stand-in.
#include <gtest/gtest.h>

#include "session/hand_over.h"

namespace kelvo {
namespace {

// Logs each hand-over call as a short step name in `steps`, gathers everything passed to tell in
// `told`, and keeps the command handed to run in `ran`. The fields `full_screen`, `enter_result`
// and `outcome` decide what screen_active, enter_screen and run report back. Each case builds a
// fresh Recorder, so nothing carries over between cases.
struct Recorder {
    std::vector<std::string> steps;
    std::string told;
    bool full_screen = true;
    // Left default-constructed, this counts as success: the plain cases still end with "Back from
    // the shell.". The last test sets it with fail() to make setting the screen up again fail.
    Status enter_result;
    ShellOutcome outcome;
    // Stays empty until run is called, so has_value proves the shell was actually run.
    std::optional<ShellCommand> ran;

    // Every lambda captures `this`, so the returned HandOverSteps must not outlive the Recorder.
    // Here it is only used inside the carry_out_hand_over call on the same line.
    HandOverSteps hand_over_steps() {
        HandOverSteps s;
        s.pause_reader = [this] { steps.push_back("pause"); };
        s.resume_reader = [this] { steps.push_back("resume"); };
        s.screen_active = [this] { return full_screen; };
        s.leave_screen = [this] { steps.push_back("leave"); };
        s.enter_screen = [this] {
            steps.push_back("enter");
            return enter_result;
        };
        // The shell is always "/bin/zsh". That is why every case expects it in ran->shell, and why
        // the not-started status names it.
        s.choose_shell = [] { return std::string("/bin/zsh"); };
        s.run = [this](const ShellCommand& command) {
            steps.push_back("run");
            ran = command;
            return outcome;
        };
        s.tell = [this](std::string_view text) {
            steps.push_back("tell");
            told += text;
        };
        s.wait_for_enter = [this] { steps.push_back("enter key"); };
        return s;
    }
};

// ShellOutcome is built positionally from an optional start-error text, a flag and a status. The
// expected messages read the flag with its status as a normal exit with that code. by_signal
// clears the flag, and not_started fills in the error text.
ShellOutcome exited(int status) { return ShellOutcome{std::nullopt, true, status}; }
ShellOutcome by_signal() { return ShellOutcome{std::nullopt, false, 0}; }
ShellOutcome not_started() { return ShellOutcome{"No such file or directory", false, 0}; }

// In every shell case (a request with no command), tell prints this before run. The with-code case
// appends a line naming the $KELVO_CODE path.
const std::string kGreeting = "\n[Kelvo] You are in a shell. Type exit to go back to Kelvo.\n";

TEST(HandOver, AShellOrACommandAndWhatComesBack) {
    struct Case {
        std::string name;
        HandOverRequest request;
        ShellOutcome outcome;
        std::vector<std::string> steps;
        std::string told;
        std::string status;
        StatusKind kind;
    };
    // The first member is the command, where nullopt means an interactive shell. The second is the
    // environment, which must reach run unchanged.
    const HandOverRequest shell{std::nullopt, {{"KELVO", "v0.1.1a"}}};
    const HandOverRequest with_code{std::nullopt, {{"KELVO", "v0.1.1a"}, {"KELVO_CODE", "/tmp/k/block-2.py"}}};
    const HandOverRequest command{"exit 3", {{"KELVO", "v0.1.1a"}}};
    // A shell is greeted before it runs and gets nothing afterwards. A command is run first, its
    // result is told, and then Enter is awaited before the screen comes back. Both orders pause
    // the reader first and resume it last.
    const std::vector<std::string> shell_steps = {"pause", "leave", "tell", "run", "enter", "resume"};
    const std::vector<std::string> command_steps = {"pause", "leave", "run", "tell", "enter key", "enter", "resume"};
    const std::vector<Case> cases = {
        {"a shell", shell, exited(0), shell_steps, kGreeting, "Back from the shell.", StatusKind::Notice},
        {"a shell with code", with_code, exited(0), shell_steps,
         kGreeting + "[Kelvo] The newest code block from the chat is in $KELVO_CODE: /tmp/k/block-2.py\n",
         "Back from the shell.", StatusKind::Notice},
        {"a shell whose last command failed", shell, exited(1), shell_steps, kGreeting,
         "Back from the shell (exit status 1).", StatusKind::Notice},
        {"a shell ended by a signal", shell, by_signal(), shell_steps, kGreeting, "Back from the shell.",
         StatusKind::Notice},
        {"a shell that is not there", shell, not_started(), shell_steps, kGreeting,
         "The shell could not be started: /bin/zsh: No such file or directory", StatusKind::Problem},
        {"exit 3", command, exited(3), command_steps,
         "\n[Kelvo] The command ended with exit status 3. Press Enter to go back.",
         "Back from the shell (exit status 3).", StatusKind::Notice},
        {"true", command, exited(0), command_steps,
         "\n[Kelvo] The command ended with exit status 0. Press Enter to go back.", "Back from the shell.",
         StatusKind::Notice},
        {"a command ended by a signal", command, by_signal(), command_steps,
         "\n[Kelvo] The command was ended by a signal. Press Enter to go back.", "Back from the shell.",
         StatusKind::Notice},
        {"a command whose shell is not there", command, not_started(), command_steps,
         "\n[Kelvo] Could not start it: No such file or directory. Press Enter to go back.",
         "The shell could not be started: /bin/zsh: No such file or directory", StatusKind::Problem},
    };
    for (const Case& c : cases) {
        Recorder recorder;
        recorder.outcome = c.outcome;
        const StatusMessage back = carry_out_hand_over(c.request, recorder.hand_over_steps());
        EXPECT_EQ(recorder.steps, c.steps) << c.name;
        EXPECT_EQ(recorder.told, c.told) << c.name;
        EXPECT_EQ(back.text, c.status) << c.name;
        EXPECT_EQ(back.kind, c.kind) << c.name;
        // This is ASSERT rather than EXPECT because the next three lines dereference `ran`.
        ASSERT_TRUE(recorder.ran.has_value()) << c.name;
        EXPECT_EQ(recorder.ran->shell, "/bin/zsh") << c.name;
        // Command and environment are compared with the request itself, showing they pass through
        // untouched.
        EXPECT_EQ(recorder.ran->command, c.request.command) << c.name;
        EXPECT_EQ(recorder.ran->environment, c.request.environment) << c.name;
    }
}

// With screen_active false, both leave and enter are skipped. A default HandOverRequest has no
// command, so the order is the shell order without those two steps. The outcome is also left
// default here, and the status is still the plain one.
TEST(HandOver, TheScreenIsOnlyLeftAndSetUpWhenItWasThere) {
    Recorder recorder;
    recorder.full_screen = false;
    const StatusMessage back = carry_out_hand_over(HandOverRequest{}, recorder.hand_over_steps());
    EXPECT_EQ(recorder.steps, (std::vector<std::string>{"pause", "tell", "run", "resume"}));
    EXPECT_EQ(back.text, "Back from the shell.");
}

TEST(HandOver, AScreenThatCannotComeBackIsAProblemButTheKeyboardIsReadAgain) {
    Recorder recorder;
    recorder.outcome = exited(0);
    // The expected status nests this text under two prefixes, "The shell could not be started: "
    // and "the screen could not be set up again: ". Its kind is Problem even though the shell
    // exited with status 0.
    recorder.enter_result = fail("stty raw -echo min 0 time 1 failed");
    const StatusMessage back = carry_out_hand_over(HandOverRequest{}, recorder.hand_over_steps());
    // Resume is still the last step, so the keyboard is read again even after the screen failed.
    EXPECT_EQ(recorder.steps.back(), "resume");
    EXPECT_EQ(back.text,
              "The shell could not be started: the screen could not be set up again: stty raw -echo min 0 time 1 "
              "failed");
    EXPECT_EQ(back.kind, StatusKind::Problem);
}

}  // namespace
}  // namespace kelvo
