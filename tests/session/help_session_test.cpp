// The splash screen and help in a real terminal: the splash goes at the first key, help opens
// for the page, scrolls and closes again.
#include <gtest/gtest.h>

#include <filesystem>

#include "support/temp_folder.h"
#include "support/tmux_terminal.h"

namespace kelvo {
namespace {

using testing::TempFolder;
using testing::TmuxTerminal;

TEST(HelpSession, TheSplashGivesWayAndHelpOpensScrollsAndCloses) {
    if (!testing::tmux_available()) GTEST_SKIP() << "tmux is not installed";
    TempFolder folder;
    const std::string home = folder / "home";
    std::filesystem::create_directory(home);
    const std::string command = "cd " + home + " && HOME=" + home +
                                " KELVO_FILE= XDG_DATA_HOME= XDG_CONFIG_HOME= KELVO_NO_SPLASH= KELVO_ASCII= LANG=C.UTF-8 " +
                                std::string(KELVO_BINARY) + " -D; echo ENDED; sleep 60";
    TmuxTerminal terminal(command, 100, 30);
    ASSERT_TRUE(terminal.started());
    ASSERT_TRUE(terminal.wait_for("press any key to continue")) << terminal.screen();
    EXPECT_NE(terminal.screen().find("▂▂▂▂▂▂▂▂▂▂▂▂▂▂▂▂▂"), std::string::npos) << terminal.screen();

    terminal.send_keys("x");  // any key ends the splash and does nothing else
    ASSERT_TRUE(terminal.wait_for("Parsing a configuration file")) << terminal.screen();

    terminal.send_keys("2");
    terminal.send_keys("?", true);
    ASSERT_TRUE(terminal.wait_for("The Sessions page")) << terminal.screen();
    EXPECT_NE(terminal.screen().find("Help: Sessions"), std::string::npos) << terminal.screen();

    terminal.send_keys("G");
    ASSERT_TRUE(terminal.wait_for("The look of the screen, in the config folder.")) << terminal.screen();
    EXPECT_EQ(terminal.screen().find("The Sessions page"), std::string::npos) << terminal.screen();
    EXPECT_NE(terminal.screen().find("↑"), std::string::npos) << terminal.screen();

    // Cut to the last page when drawn, so Up moves at once.
    terminal.send_keys("Up");
    ASSERT_TRUE(terminal.wait_for("↓")) << terminal.screen();

    terminal.send_keys("Home");
    ASSERT_TRUE(terminal.wait_for("The Sessions page")) << terminal.screen();

    // The table under the help shows again.
    terminal.send_keys("Escape");
    ASSERT_TRUE(terminal.wait_for("Original order")) << terminal.screen();
    EXPECT_EQ(terminal.screen().find("Help: Sessions"), std::string::npos) << terminal.screen();

    terminal.send_keys("q");
    ASSERT_TRUE(terminal.wait_for("ENDED")) << terminal.screen();
}

}  // namespace
}  // namespace kelvo
