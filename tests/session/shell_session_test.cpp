// The terminal handed to a shell and taken back, in a real terminal emulator: the variables the
// shell gets, the window resized meanwhile, a command's exit status, a reply that arrives while
// the shell runs, and the terminal's modes the same before, in the shell and after.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <sstream>
#include <thread>

#include "support/run_binary.h"
#include "support/temp_folder.h"
#include "support/tmux_terminal.h"

namespace kelvo {
namespace {

using testing::TempFolder;
using testing::TmuxTerminal;

struct DemoRun {
    TempFolder folder;
    std::string home = folder / "home";
    std::string tmp = folder / "tmp";
    std::string status = folder / "status";
    std::string before = folder / "stty-before";
    std::string after = folder / "stty-after";

    DemoRun() {
        std::filesystem::create_directory(home);
        std::filesystem::create_directory(tmp);
    }

    // The demo in the terminal with sh as the user's shell; the modes are recorded around it.
    std::string command() const {
        return "stty -g > " + before + "; cd " + home + " && HOME=" + home + " TMPDIR=" + tmp +
               " SHELL=/bin/sh KELVO_FILE= XDG_DATA_HOME= XDG_CONFIG_HOME= LANG=C.UTF-8 " + KELVO_BINARY +
               " -D -n; echo $? > " + status + "; stty -g > " + after + "; echo ENDED; sleep 60";
    }
};

TEST(ShellSession, F2OpensAShellWithTheNewestCodeAndExitComesBackAtTheNewSize) {
    if (!testing::tmux_available()) GTEST_SKIP() << "tmux is not installed";
    DemoRun run;
    const std::string inside = run.folder / "stty-inside";
    TmuxTerminal terminal(run.command(), 100, 30);
    ASSERT_TRUE(terminal.started());
    ASSERT_TRUE(terminal.wait_for("Parsing a configuration file")) << terminal.screen();

    terminal.send_keys("F2");
    ASSERT_TRUE(terminal.wait_for("[Kelvo] You are in a shell. Type exit to go back to Kelvo.")) << terminal.screen();
    // The path itself may wrap; the shell below says which file it is.
    ASSERT_TRUE(terminal.wait_for("[Kelvo] The newest code block from the chat is in $KELVO_CODE: /"))
        << terminal.screen();
    // The chat's second block is in a language that is not run, so its file ends in .txt.
    terminal.send_keys("stty -g > " + inside + "; echo \"[$KELVO] [$(basename \"$KELVO_CODE\")]\"; test -f \"$KELVO_CODE\" && echo IS-A-\"\"FILE", true);
    terminal.send_keys("Enter");
    ASSERT_TRUE(terminal.wait_for("[v0.1.1a] [block-2.txt]")) << terminal.screen();
    ASSERT_TRUE(terminal.wait_for("IS-A-FILE")) << terminal.screen();

    terminal.resize(55, 20);
    terminal.send_keys("exit", true);
    terminal.send_keys("Enter");
    ASSERT_TRUE(terminal.wait_for("Back from the shell.")) << terminal.screen();
    // The narrow page bar: the screen was drawn for the new size, and nothing of the shell is left.
    ASSERT_TRUE(terminal.wait_for("Sess  Serv")) << terminal.screen();
    EXPECT_EQ(terminal.screen().find("You are in a shell"), std::string::npos) << terminal.screen();
    EXPECT_EQ(terminal.screen().find("IS-A-FILE"), std::string::npos) << terminal.screen();

    // The keyboard is read again: q quits.
    terminal.send_keys("q");
    ASSERT_TRUE(terminal.wait_for("ENDED")) << terminal.screen();
    EXPECT_EQ(testing::read_file(run.status), "0\n");
    EXPECT_FALSE(testing::read_file(run.before).empty());
    EXPECT_EQ(testing::read_file(inside), testing::read_file(run.before));
    EXPECT_EQ(testing::read_file(run.after), testing::read_file(run.before));
    EXPECT_TRUE(std::filesystem::is_empty(run.tmp));  // the code file went with the program
}

TEST(ShellSession, ACommandShowsItsExitStatusAndAReplyGoesOnMeanwhile) {
    if (!testing::tmux_available()) GTEST_SKIP() << "tmux is not installed";
    DemoRun run;
    TmuxTerminal terminal(run.command(), 100, 30);
    ASSERT_TRUE(terminal.started());
    ASSERT_TRUE(terminal.wait_for("Parsing a configuration file")) << terminal.screen();

    terminal.send_keys("Enter");
    ASSERT_TRUE(terminal.wait_for("Ctrl-C stop")) << terminal.screen();
    terminal.send_keys("/! exit 3", true);
    terminal.send_keys("Enter");
    ASSERT_TRUE(terminal.wait_for("[Kelvo] The command ended with exit status 3. Press Enter to go back."))
        << terminal.screen();
    // Until Enter the output stays for the user to read.
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    EXPECT_EQ(terminal.screen().find("Back from the shell"), std::string::npos) << terminal.screen();
    terminal.send_keys("Enter");
    ASSERT_TRUE(terminal.wait_for("Back from the shell (exit status 3).")) << terminal.screen();

    // A slow reply keeps arriving while a shell has the terminal, and shows once it is back.
    terminal.send_keys("Enter");
    terminal.send_keys("[slow]", true);
    terminal.send_keys("Enter");
    terminal.send_keys("F2");
    ASSERT_TRUE(terminal.wait_for("[Kelvo] You are in a shell.")) << terminal.screen();
    std::this_thread::sleep_for(std::chrono::seconds(2));
    terminal.send_keys("exit", true);
    terminal.send_keys("Enter");
    ASSERT_TRUE(terminal.wait_for("This reply is made deliberately slow")) << terminal.screen();
    terminal.send_keys("C-c");
    ASSERT_TRUE(terminal.wait_for("Stopped.")) << terminal.screen();
    // Escape with q at once would read as Alt-q.
    terminal.send_keys("Escape");
    ASSERT_TRUE(terminal.wait_for("Enter write")) << terminal.screen();
    terminal.send_keys("q");
    ASSERT_TRUE(terminal.wait_for("ENDED")) << terminal.screen();
    EXPECT_EQ(testing::read_file(run.status), "0\n");
    EXPECT_EQ(testing::read_file(run.after), testing::read_file(run.before));
}

// Ctrl-C in a command must not reach this program's process group, where its transfers run.
TEST(ShellSession, ACommandHasTheTerminalInAProcessGroupOfItsOwn) {
    if (!testing::tmux_available()) GTEST_SKIP() << "tmux is not installed";
    DemoRun run;
    const std::string groups = run.folder / "groups";
    TmuxTerminal terminal(run.command(), 100, 30);
    ASSERT_TRUE(terminal.started());
    ASSERT_TRUE(terminal.wait_for("Parsing a configuration file")) << terminal.screen();

    // The command's group and the terminal's foreground group, then the group of the program.
    terminal.send_keys("Enter");
    terminal.send_keys("/! echo $(cut -d' ' -f5,8 /proc/$$/stat) $(cut -d' ' -f5 /proc/$PPID/stat) > " + groups, true);
    terminal.send_keys("Enter");
    ASSERT_TRUE(terminal.wait_for("exit status 0. Press Enter to go back.")) << terminal.screen();
    std::istringstream words(testing::read_file(groups));
    std::string own, foreground, program;
    words >> own >> foreground >> program;
    EXPECT_FALSE(own.empty());
    EXPECT_EQ(own, foreground);
    EXPECT_NE(own, program);
    terminal.send_keys("Enter");
    ASSERT_TRUE(terminal.wait_for("Back from the shell.")) << terminal.screen();

    // Ctrl-C ends the command; the program takes the terminal back and reads its keys again.
    terminal.send_keys("Enter");
    terminal.send_keys("/! sleep 30", true);
    terminal.send_keys("Enter");
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    terminal.send_keys("C-c");
    ASSERT_TRUE(terminal.wait_for("[Kelvo] The command was ended by a signal. Press Enter to go back."))
        << terminal.screen();
    terminal.send_keys("Enter");
    ASSERT_TRUE(terminal.wait_for("Back from the shell.")) << terminal.screen();
    terminal.send_keys("Escape");
    ASSERT_TRUE(terminal.wait_for("Enter write")) << terminal.screen();
    terminal.send_keys("q");
    ASSERT_TRUE(terminal.wait_for("ENDED")) << terminal.screen();
    EXPECT_EQ(testing::read_file(run.status), "0\n");
    EXPECT_EQ(testing::read_file(run.after), testing::read_file(run.before));
}

TEST(ShellDump, APrintedPageHasNoShellToOpen) {
    TempFolder folder;
    const testing::ProgramSetup setup = testing::private_home_setup(folder.path());
    for (const std::string keys : {"F2", "!", "Enter text:/shell Enter"}) {
        const testing::ProgramRun run = testing::run_kelvo_binary({"-d", "-D", "-s", "100x30", "-k", keys}, setup);
        ASSERT_EQ(run.status, 0) << run.err;
        EXPECT_NE(run.out.find("The shell is only available in a live session."), std::string::npos)
            << keys << "\n" << run.out;
    }
}

}  // namespace
}  // namespace kelvo
