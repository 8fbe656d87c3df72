// Choosing the user's shell and running it: the variables it gets, and how it ended.
#include <gtest/gtest.h>

#include <signal.h>

#include "term/shell_process.h"

namespace kelvo {
namespace {

TEST(ChooseShell, OnlyAnAbsolutePathToARegularFileIsTaken) {
    // The lookup reports regular files for two absolute paths and also for the relative zsh and
    // bin/zsh. The rows with those relative values therefore show they are refused for being
    // relative, not for being missing.
    const FileLookup lookup = [](const std::string& path) {
        FileFacts facts;
        facts.regular = path == "/bin/zsh" || path == "/usr/local/bin/fish" || path == "zsh" || path == "bin/zsh";
        return facts;
    };
    struct Case {
        std::optional<std::string> shell;
        std::string chosen;
    };
    // Every refusal, including an unset or empty SHELL, falls back to the bare name sh.
    const std::vector<Case> cases = {
        {"/bin/zsh", "/bin/zsh"},
        {"/usr/local/bin/fish", "/usr/local/bin/fish"},
        {std::nullopt, "sh"},
        {"", "sh"},
        {"zsh", "sh"},             // relative, even though a file of that name is here
        {"bin/zsh", "sh"},
        {"/bin", "sh"},            // not a regular file
        {"/bin/missing", "sh"},
        {"/bin/zsh\xff", "sh"},    // not valid text
    };
    for (const Case& c : cases) {
        std::map<std::string, std::string> variables;
        if (c.shell) variables["SHELL"] = *c.shell;
        EXPECT_EQ(choose_shell(Environment::from_map(variables), lookup), c.chosen) << c.shell.value_or("(unset)");
    }
}

TEST(ChooseShell, TheRealFileSystemDecides) {
    // Without a lookup argument the real file system decides; / exists but is not a regular file,
    // so sh is chosen.
    EXPECT_EQ(choose_shell(Environment::from_map({{"SHELL", "/bin/sh"}})), "/bin/sh");
    EXPECT_EQ(choose_shell(Environment::from_map({{"SHELL", "/"}})), "sh");
}

TEST(ShellCommand, AloneOrWithTheCommandLine) {
    // With no command line the argument list is the shell alone; with one, it is the shell, -c and
    // the command as a single argument.
    EXPECT_EQ((ShellCommand{"/bin/zsh", std::nullopt, {}}.arguments()), (std::vector<std::string>{"/bin/zsh"}));
    EXPECT_EQ((ShellCommand{"sh", "exit 3", {}}.arguments()), (std::vector<std::string>{"sh", "-c", "exit 3"}));
}

TEST(MergedEnvironment, PairsReplaceOrJoinTheProgramsOwn) {
    const std::vector<std::string> base = {"HOME=/home/u", "KELVO=old", "PATH=/bin", "EMPTY="};
    // A pair whose name is already in the base removes that entry, and all pairs are appended
    // after the remaining base entries. Base entries keep their order, and empty values such as
    // EMPTY= are kept.
    EXPECT_EQ(merged_environment(base, {{"KELVO", "v0.1.1a"}, {"KELVO_CODE", "/tmp/k/block-2.py"}}),
              (std::vector<std::string>{"HOME=/home/u", "PATH=/bin", "EMPTY=", "KELVO=v0.1.1a",
                                        "KELVO_CODE=/tmp/k/block-2.py"}));
    EXPECT_EQ(merged_environment(base, {}), base);
}

TEST(RunShell, TheOutcomeOfWhatRan) {
    struct Case {
        ShellCommand command;
        bool started;
        bool exited_normally;
        int exit_status;
    };
    const std::vector<Case> cases = {
        {{"sh", "exit 3", {}}, true, true, 3},
        {{"sh", "true", {}}, true, true, 0},
        {{"sh", "kill -TERM $$", {}}, true, false, 0},
        // The variables reach the shell; the program's own are still there.
        {{"sh", "test \"$KELVO\" = v0.1.1a && test -n \"$PATH\"", {{"KELVO", "v0.1.1a"}}}, true, true, 0},
        // The program ignores broken pipes, and the terminal's keys while the shell runs; the
        // shell must handle them the default way.
        {{"sh", "kill -PIPE $$; exit 0", {}}, true, false, 0},
        {{"sh", "kill -INT $$; exit 0", {}}, true, false, 0},
        {{"/no/such/shell", "true", {}}, false, false, 0},
    };
    // With SIGPIPE ignored in the test process, the kill -PIPE row passes only if the child shell
    // does not keep that ignored disposition.
    struct sigaction ignore {}, saved {};
    ignore.sa_handler = SIG_IGN;
    ::sigaction(SIGPIPE, &ignore, &saved);
    for (const Case& c : cases) {
        const ShellOutcome outcome = run_shell(c.command);
        const std::string name = c.command.shell + " " + c.command.command.value_or("");
        // A shell that cannot start reports start_error, leaves exited_normally false and leaves
        // exit_status at 0.
        EXPECT_EQ(!outcome.start_error.has_value(), c.started) << name;
        EXPECT_EQ(outcome.exited_normally, c.exited_normally) << name;
        // A death by signal also leaves exit_status at 0, so exited_normally is what tells the
        // cases apart.
        EXPECT_EQ(outcome.exit_status, c.exit_status) << name;
    }
    ::sigaction(SIGPIPE, &saved, nullptr);
    EXPECT_EQ(run_shell({"/no/such/shell", std::nullopt, {}}).start_error, "No such file or directory");
}

}  // namespace
}  // namespace kelvo
