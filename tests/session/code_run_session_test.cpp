// A code block run in the interactive program: the main loop starts the run, shows its output,
// runs it in a shell on the terminal, and removes the private folder when the program ends.
#include <gtest/gtest.h>

#include <filesystem>

#include "app/saving.h"
#include "app/app_fixture.h"
#include "support/tmux_terminal.h"

namespace kelvo {
namespace {

TEST(CodeRunSession, OutputShownShellAnsweredFolderRemovedAtTheEnd) {
    if (!testing::tmux_available()) GTEST_SKIP() << "tmux is not installed";
    testing::AppFixture fixture;
    {
        App app = fixture.build();
        push(app.current().chat, Role::User, "Say hi", "2026-10-21T10:00:00");
        push(app.current().chat, Role::Assistant, "```sh\necho \"hi from $(basename \"$0\")\"\n```",
             "2026-10-21T10:00:05");
        app.current().dirty = true;
        save_chat(app, app.open.index);
    }
    const std::string tmp = fixture.folder / "tmp";
    std::filesystem::create_directory(tmp);
    const std::string status = fixture.folder / "status";
    const std::string command = "HOME=" + fixture.folder.path() + " TMPDIR=" + tmp + " LANG=C.UTF-8 " +
                                KELVO_BINARY + " -n -f " + fixture.data_file + "; echo $? > " + status +
                                "; echo ENDED; sleep 60";
    testing::TmuxTerminal terminal(command, 100, 30);
    ASSERT_TRUE(terminal.started());
    ASSERT_TRUE(terminal.wait_for("code 1")) << terminal.screen();

    terminal.send_keys("c");
    ASSERT_TRUE(terminal.wait_for("Code in this chat")) << terminal.screen();
    terminal.send_keys("r");
    ASSERT_TRUE(terminal.wait_for("Run this code?")) << terminal.screen();
    terminal.send_keys("y");
    ASSERT_TRUE(terminal.wait_for("Output: finished, exit status 0")) << terminal.screen();
    EXPECT_NE(terminal.screen().find("hi from block-1.sh"), std::string::npos) << terminal.screen();
    EXPECT_FALSE(std::filesystem::is_empty(tmp));

    // q closes the view (an Esc followed at once by c would read as Alt-c).
    terminal.send_keys("q");
    terminal.send_keys("c");
    ASSERT_TRUE(terminal.wait_for("Code in this chat")) << terminal.screen();
    terminal.send_keys("s");
    ASSERT_TRUE(terminal.wait_for("where you can watch and type")) << terminal.screen();
    terminal.send_keys("y");
    // The code runs on the plain terminal and waits for Enter before the screen comes back.
    ASSERT_TRUE(terminal.wait_for("The command ended with exit status 0. Press Enter to go back.")) << terminal.screen();
    EXPECT_NE(terminal.screen().find("hi from block-1.sh"), std::string::npos) << terminal.screen();
    terminal.send_keys("Enter");
    ASSERT_TRUE(terminal.wait_for("Back from the shell.")) << terminal.screen();

    terminal.send_keys("q");
    ASSERT_TRUE(terminal.wait_for("ENDED")) << terminal.screen();
    EXPECT_EQ(testing::read_file(status), "0\n");
    EXPECT_TRUE(std::filesystem::is_empty(tmp));
}

}  // namespace
}  // namespace kelvo
