// The interactive program in a real terminal emulator.
#include <gtest/gtest.h>

#include <filesystem>

#include "support/temp_folder.h"
#include "support/tmux_terminal.h"

namespace kelvo {
namespace {

using testing::TempFolder;
using testing::TmuxTerminal;

// The shell saves the `stty -g` modes before and after the program and writes its exit status to
// files. The test then compares those files once "ENDED" shows that the shell has moved past the
// program.
TEST(InteractiveSession, PagesResizeAndQuitLeaveTheTerminalAsItWas) {
    if (!testing::tmux_available()) GTEST_SKIP() << "tmux is not installed";
    TempFolder folder;
    const std::string before = folder / "stty-before";
    const std::string after = folder / "stty-after";
    const std::string status = folder / "status";
    // The shell records the terminal modes around the program, then waits to be killed.
    const std::string command = "stty -g > " + before + "; HOME=" + folder.path() +
                                " KELVO_FILE= XDG_DATA_HOME= XDG_CONFIG_HOME= LANG=C.UTF-8 " + KELVO_BINARY +
                                " -n; echo $? > " + status + "; stty -g > " + after + "; echo ENDED; sleep 60";
    TmuxTerminal terminal(command, 80, 24);
    ASSERT_TRUE(terminal.started());

    // At 80 columns every tab label is shown in full.
    ASSERT_TRUE(terminal.wait_for("Sessions")) << terminal.screen();
    EXPECT_NE(terminal.screen().find("Chat  Sessions  Servers  Models  Summary  Checks  Tools  Settings"), std::string::npos)
        << terminal.screen();

    // 3 opens the Servers page, whose key hint "Enter edit" shows that it is drawn.
    terminal.send_keys("3");
    ASSERT_TRUE(terminal.wait_for("Enter edit")) << terminal.screen();
    // Shrinking the window to 55x20 must trigger a redraw with shortened tab labels such as "Sess
    // Serv".
    terminal.resize(55, 20);
    ASSERT_TRUE(terminal.wait_for("Sess  Serv")) << terminal.screen();
    terminal.send_keys("q");
    ASSERT_TRUE(terminal.wait_for("ENDED")) << terminal.screen();

    EXPECT_EQ(testing::read_file(status), "0\n");
    // The before file must not be empty; otherwise the equality below would hold for two empty
    // files.
    EXPECT_FALSE(testing::read_file(before).empty());
    EXPECT_EQ(testing::read_file(before), testing::read_file(after));
}

// A demo run in a terminal: a slow reply stopped by the user keeps its text without a failure,
// the next message is answered, and neither the home folder nor the working folder gets a file.
TEST(InteractiveSession, DemoRepliesStopCleanlyAndNothingIsSaved) {
    // The program runs in its -D mode with a separate, empty home folder and working folder, so
    // any file written anywhere would show up in the final checks.
    if (!testing::tmux_available()) GTEST_SKIP() << "tmux is not installed";
    TempFolder folder;
    const std::string home = folder / "home";
    const std::string work = folder / "work";
    std::filesystem::create_directory(home);
    std::filesystem::create_directory(work);
    const std::string status = folder / "status";
    const std::string command = "cd " + work + " && HOME=" + home +
                                " KELVO_FILE= XDG_DATA_HOME= XDG_CONFIG_HOME= LANG=C.UTF-8 " + KELVO_BINARY +
                                " -D -n; echo $? > " + status + "; echo ENDED; sleep 60";
    TmuxTerminal terminal(command, 100, 30);
    ASSERT_TRUE(terminal.started());
    ASSERT_TRUE(terminal.wait_for("Parsing a configuration file")) << terminal.screen();

    terminal.send_keys("Enter");
    ASSERT_TRUE(terminal.wait_for("Ctrl-C stop")) << terminal.screen();
    // A message containing "[slow]" gets a reply slow enough to be stopped with C-c partway
    // through.
    terminal.send_keys("[slow]", true);
    terminal.send_keys("Enter");
    ASSERT_TRUE(terminal.wait_for("This reply is made deliberately")) << terminal.screen();
    terminal.send_keys("C-c");
    ASSERT_TRUE(terminal.wait_for("Stopped.")) << terminal.screen();
    // Stopping must not be reported as a failed request, and the text already shown stays on
    // screen.
    EXPECT_EQ(terminal.screen().find("Request failed"), std::string::npos) << terminal.screen();
    EXPECT_NE(terminal.screen().find("This reply is made deliberately"), std::string::npos) << terminal.screen();

    terminal.send_keys("hello", true);
    terminal.send_keys("Enter");
    // "Done in" marks a completed reply. The answer quotes the message back, which shows it was
    // answered after the stop.
    ASSERT_TRUE(terminal.wait_for("Done in")) << terminal.screen();
    EXPECT_NE(terminal.screen().find("you said \"hello\""), std::string::npos) << terminal.screen();

    terminal.send_keys("Escape");
    ASSERT_TRUE(terminal.wait_for("Enter write")) << terminal.screen();
    // Pressing w in this mode reports that nothing is saved instead of writing anything.
    terminal.send_keys("w");
    ASSERT_TRUE(terminal.wait_for("Nothing is saved in this mode (run without -D for your own chats).")) << terminal.screen();
    terminal.send_keys("q");
    ASSERT_TRUE(terminal.wait_for("ENDED")) << terminal.screen();

    EXPECT_EQ(testing::read_file(status), "0\n");
    // Both folders must stay empty: the run writes no data, lock or settings file anywhere.
    EXPECT_TRUE(std::filesystem::is_empty(home));
    EXPECT_TRUE(std::filesystem::is_empty(work));
}

}  // namespace
}  // namespace kelvo
