// The interactive program in a real terminal emulator.
#include <gtest/gtest.h>

#include "support/temp_folder.h"
#include "support/tmux_terminal.h"

namespace kelvo {
namespace {

using testing::TempFolder;
using testing::TmuxTerminal;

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

    ASSERT_TRUE(terminal.wait_for("Sessions")) << terminal.screen();
    EXPECT_NE(terminal.screen().find("Chat  Sessions  Servers  Models  Summary  Checks  Settings"), std::string::npos)
        << terminal.screen();

    terminal.send_keys("3");
    ASSERT_TRUE(terminal.wait_for("Enter edit")) << terminal.screen();
    terminal.resize(55, 20);
    ASSERT_TRUE(terminal.wait_for("Sess  Serv")) << terminal.screen();
    terminal.send_keys("q");
    ASSERT_TRUE(terminal.wait_for("ENDED")) << terminal.screen();

    EXPECT_EQ(testing::read_file(status), "0\n");
    EXPECT_FALSE(testing::read_file(before).empty());
    EXPECT_EQ(testing::read_file(before), testing::read_file(after));
}

}  // namespace
}  // namespace kelvo
