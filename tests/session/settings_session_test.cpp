// Changing settings in a real terminal: each change is found in its own file afterwards.
#include <gtest/gtest.h>

#include "support/temp_folder.h"
#include "support/tmux_terminal.h"

namespace kelvo {
namespace {

using testing::TempFolder;
using testing::TmuxTerminal;

// HOME points into the temp folder and XDG_CONFIG_HOME is empty, so the settings file is looked
// for under $HOME/.config. The data file is named by KELVO_FILE.
TEST(SettingsSession, AScreenSettingAndARequestDefaultAreSavedInTheirFiles) {
    if (!testing::tmux_available()) GTEST_SKIP() << "tmux is not installed";
    TempFolder folder;
    const std::string data_file = folder / "kelvo.json";
    const std::string settings_file = folder / ".config/kelvo/settings";
    const std::string command = "HOME=" + folder.path() + " KELVO_FILE=" + data_file +
                                " XDG_DATA_HOME= XDG_CONFIG_HOME= LANG=C.UTF-8 KELVO_NO_SPLASH=1 " + KELVO_BINARY +
                                " -n -p settings; echo ENDED; sleep 60";
    TmuxTerminal terminal(command, 100, 32);
    ASSERT_TRUE(terminal.started());
    ASSERT_TRUE(terminal.wait_for("Enter change")) << terminal.screen();

    // Clock: 24-hour, the last entry of its menu.
    terminal.send_keys("j");
    terminal.send_keys("Enter");
    ASSERT_TRUE(terminal.wait_for("24-hour")) << terminal.screen();
    // End jumps to the menu's last entry, 24-hour.
    terminal.send_keys("End");
    terminal.send_keys("Enter");

    // Memory: nine rows further down, 0 for the whole chat.
    for (int i = 0; i < 9; ++i) terminal.send_keys("j");
    terminal.send_keys("Enter");
    ASSERT_TRUE(terminal.wait_for("Messages")) << terminal.screen();
    // Typed as text, so the 0 goes into the form field.
    terminal.send_keys("0", true);
    terminal.send_keys("C-s");
    ASSERT_TRUE(terminal.wait_for("Saved.")) << terminal.screen();
    ASSERT_TRUE(terminal.wait_for("whole chat")) << terminal.screen();

    // The files are read only after ENDED, once the program has exited.
    terminal.send_keys("q");
    ASSERT_TRUE(terminal.wait_for("ENDED")) << terminal.screen();
    // The newlines on both sides make sure clock=24h is a whole line of its own.
    EXPECT_NE(testing::read_file(settings_file).find("\nclock=24h\n"), std::string::npos)
        << testing::read_file(settings_file);
    // Memory is a request default, so it lands in the data file, not in the settings file.
    EXPECT_NE(testing::read_file(data_file).find("\"memory_messages\": 0"), std::string::npos)
        << testing::read_file(data_file);
    // The settings file is written owner-only.
    EXPECT_EQ(testing::mode_of(settings_file), 0600);
}

}  // namespace
}  // namespace kelvo
