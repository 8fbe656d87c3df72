// Tools in a real terminal: a tool server added on the Tools page, a call approved with y, its
// folded line unfolded with z, and the server ended when Kelvo quits.
#include <gtest/gtest.h>

#include <dirent.h>

#include <fstream>
#include <sstream>

#include "mcp/mcp_test_support.h"
#include "support/temp_folder.h"
#include "support/tmux_terminal.h"
#include "support/tool_model_server.h"

namespace kelvo {
namespace {

// Whether a process whose environment holds `mark` still runs.
bool process_with_mark_runs(const std::string& mark) {
    // Every numeric entry of /proc is scanned without stopping at the first match, and the
    // function reports whether any process environment holds `mark`.
    DIR* proc = ::opendir("/proc");
    if (proc == nullptr) return false;
    bool found = false;
    while (dirent* entry = ::readdir(proc)) {
        const std::string name = entry->d_name;
        // Entries whose names are not all digits are not processes, so they are skipped.
        if (name.empty() || name.find_first_not_of("0123456789") != std::string::npos) continue;
        // An environ file that cannot be opened leaves `environment` empty, which counts as no
        // match.
        std::ifstream environ_file("/proc/" + name + "/environ");
        std::stringstream environment;
        environment << environ_file.rdbuf();
        if (environment.str().find(mark) != std::string::npos) found = true;
    }
    ::closedir(proc);
    return found;
}

TEST(ToolsSession, AddAToolServerApproveACallAndUnfoldIt) {
    if (!testing::tmux_available()) GTEST_SKIP() << "tmux is not installed";
    ASSERT_TOOL_SERVERS_INSTALLED();
    testing::ToolModelServer model(testing::ModelScript::CallOnceStreamed);
    testing::TempFolder folder;
    const std::string data_file = folder / "kelvo.json";
    // The data file names only the model server, so the Tools page starts with no tool servers.
    testing::write_file(data_file, "{\"servers\": [{\"id\": \"lab\", \"name\": \"Lab\", \"api\": \"openai\", \"url\": \"" +
                                       model.url() + "\", \"model\": \"m\"}], \"active_server\": \"lab\"}");
    // The folder path makes the mark unique to this run. It goes into the tool server's
    // environment field so its process can be found in /proc.
    const std::string mark = "KELVO_TOOLS_SESSION_MARK=" + folder.path();
    // Emptying the XDG variables leaves HOME to decide the paths. After Kelvo exits, `echo ENDED`
    // and the sleep keep the pane alive so its screen can still be read.
    const std::string command = "HOME=" + folder.path() + " KELVO_FILE=" + data_file +
                                " XDG_DATA_HOME= XDG_CONFIG_HOME= LANG=C.UTF-8 KELVO_NO_SPLASH=1 " + KELVO_BINARY +
                                " -n; echo ENDED; sleep 60";
    testing::TmuxTerminal terminal(command, 120, 36);
    ASSERT_TRUE(terminal.started());
    ASSERT_TRUE(terminal.wait_for("Sessions")) << terminal.screen();

    // 7 opens the Tools page.
    terminal.send_keys("7");
    ASSERT_TRUE(terminal.wait_for("There are no tool servers. Press a to add one.")) << terminal.screen();
    terminal.send_keys("a");
    ASSERT_TRUE(terminal.wait_for("Add tool server")) << terminal.screen();
    terminal.send_keys("Everything", true);
    terminal.send_keys("Tab");
    terminal.send_keys("node '" + testing::kEverythingEntry + "' stdio", true);
    terminal.send_keys("Tab");
    // The second Tab passes one field untouched to reach the environment field.
    terminal.send_keys("Tab");
    terminal.send_keys(mark, true);  // the environment field: marks the server's process
    terminal.send_keys("C-s");
    ASSERT_TRUE(terminal.wait_for("Saved Everything.")) << terminal.screen();
    // The saved server shows "not started" until a chat needs its tools.
    ASSERT_TRUE(terminal.wait_for("not started")) << terminal.screen();
    EXPECT_NE(testing::read_file(data_file).find("\"stdio\""), std::string::npos);

    // 1 returns to the chat and i puts the keys in the message box.
    terminal.send_keys("1");
    terminal.send_keys("i");
    terminal.send_keys("Say hi", true);
    terminal.send_keys("Enter");
    ASSERT_TRUE(terminal.wait_for("Run a tool?")) << terminal.screen();
    EXPECT_NE(terminal.screen().find("\"message\": \"hi\""), std::string::npos) << terminal.screen();
    terminal.send_keys("y");
    ASSERT_TRUE(terminal.wait_for("The tool said so.")) << terminal.screen();
    EXPECT_NE(terminal.screen().find("\u2699 Everything echo message: \"hi\" \u2192 Echo: hi"), std::string::npos)
        << terminal.screen();
    // There are two requests: the one that drew the call and the one carrying its result.
    ASSERT_EQ(model.chats().size(), 2u);

    // z unfolds the call: its arguments and its result.
    // Ctrl-C leaves the message box (Esc followed at once by z could read as Alt-z).
    terminal.send_keys("C-c");
    ASSERT_TRUE(terminal.wait_for("Enter write")) << terminal.screen();
    terminal.send_keys("z");
    ASSERT_TRUE(terminal.wait_for("Thoughts and tool calls unfolded")) << terminal.screen();
    const std::string unfolded = terminal.screen();
    EXPECT_NE(unfolded.find("arguments"), std::string::npos) << unfolded;
    EXPECT_NE(unfolded.find("result"), std::string::npos) << unfolded;
    // While Kelvo runs, the tool server's process, found by its mark, still runs.
    EXPECT_TRUE(process_with_mark_runs(mark));

    // Quitting ends the tool server too.
    terminal.send_keys("q");
    // ENDED is printed only after the binary has exited.
    ASSERT_TRUE(terminal.wait_for("ENDED")) << terminal.screen();
    // The test polls up to 50 times, 100 ms apart (about five seconds), because the tool server
    // may take a moment to go after Kelvo exits.
    bool ended = false;
    for (int k = 0; k < 50 && !ended; ++k) {
        ended = !process_with_mark_runs(mark);
        if (!ended) ::usleep(100000);
    }
    EXPECT_TRUE(ended) << "the tool server outlived Kelvo";
}

}  // namespace
}  // namespace kelvo
