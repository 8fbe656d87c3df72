// Finding a text in every chat in a real terminal, with the user's own files: the results come
// in on their own (no key needed to show them), Enter opens the chat at the message, and the
// search reads the chat files without writing them.
#include <gtest/gtest.h>

#include <filesystem>

#include "store/chat_store.h"
#include "store/file_reading.h"
#include "support/temp_folder.h"
#include "support/tmux_terminal.h"

namespace kelvo {
namespace {

using testing::TempFolder;
using testing::TmuxTerminal;

TEST(FindSession, ResultsArriveOnTheirOwnAndEnterOpensTheChatAtTheMessage) {
    if (!testing::tmux_available()) GTEST_SKIP() << "tmux is not installed";
    TempFolder folder;
    const std::string home = folder / "home";
    const std::string sessions = home + "/.local/share/kelvo/sessions";
    std::filesystem::create_directories(sessions);
    ChatStore store(sessions, true, true);
    for (int i = 0; i < 30; ++i) {
        Chat chat = new_chat("2026-09-01T09:00:00");
        chat.id = "chat" + std::to_string(i);
        chat.title = "Chat number " + std::to_string(i);
        push(chat, Role::User, i == 7 ? "Where is the old Observatory?" : "Nothing special here.", "2026-09-01T09:00:00");
        ASSERT_TRUE(store.save(chat));
    }
    const std::string file = sessions + "/chat7.json";
    const auto before = read_whole_file(file);
    ASSERT_TRUE(before);

    const std::string command = "cd " + home + " && HOME=" + home +
                                " KELVO_FILE= XDG_DATA_HOME= XDG_CONFIG_HOME= KELVO_NO_SPLASH=1 KELVO_ASCII= LANG=C.UTF-8 " +
                                std::string(KELVO_BINARY) + "; echo ENDED; sleep 60";
    TmuxTerminal terminal(command, 110, 32);
    ASSERT_TRUE(terminal.started());
    ASSERT_TRUE(terminal.wait_for("Enter write")) << terminal.screen();

    terminal.send_keys("i");
    terminal.send_keys("/find observatory", true);
    terminal.send_keys("Enter");
    ASSERT_TRUE(terminal.wait_for("1 message found in 1 of 30 chats.")) << terminal.screen();
    EXPECT_NE(terminal.screen().find("Chat number 7  You  2026-09-01 09:00"), std::string::npos) << terminal.screen();

    terminal.send_keys("Enter");
    ASSERT_TRUE(terminal.wait_for("Found in \"Chat number 7\".")) << terminal.screen();
    EXPECT_NE(terminal.screen().find("Where is the old Observatory?"), std::string::npos) << terminal.screen();

    terminal.send_keys("q");
    ASSERT_TRUE(terminal.wait_for("ENDED")) << terminal.screen();
    const auto after = read_whole_file(file);
    ASSERT_TRUE(after);
    EXPECT_EQ(*after, *before);
}

}  // namespace
}  // namespace kelvo
