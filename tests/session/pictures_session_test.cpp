// Pictures in a live run in a real terminal, where files are written: the picture sent is kept
// beside the chat file and named by it, deleting the chat deletes it, and a chat file exported
// with it brings it back on import.
#include <gtest/gtest.h>

#include <filesystem>

#include "support/picture_bytes.h"
#include "support/picture_model_server.h"
#include "support/temp_folder.h"
#include "support/tmux_terminal.h"
#include "text/sha256.h"

namespace kelvo {
namespace {

// The ids of the chat files in the sessions folder.
std::vector<std::string> saved_chat_ids(const std::string& sessions) {
    std::vector<std::string> ids;
    for (const std::string& name : testing::names_in(sessions)) {
        if (name.ends_with(".json")) ids.push_back(name.substr(0, name.size() - 5));
    }
    return ids;
}

TEST(PicturesSession, KeptBesideTheChatDeletedWithItAndBroughtBackByImport) {
    if (!testing::tmux_available()) GTEST_SKIP() << "tmux is not installed";
    const std::string cat = testing::png_picture(800, 600, 118000);
    testing::PictureModelServer model(testing::PictureModelServer::Kind::Sees, {cat});
    testing::TempFolder folder;
    const std::string data_file = folder / "kelvo.json";
    const std::string sessions = folder / "sessions";
    testing::write_file(data_file, "{\"servers\": [{\"id\": \"lab\", \"name\": \"Lab\", \"api\": \"ollama\", \"url\": \"" +
                                       model.url() + "\", \"model\": \"m\"}], \"active_server\": \"lab\"}");
    testing::write_file(folder / "cat.png", cat);
    const std::string command = "cd " + folder.path() + " && HOME=" + folder.path() + " KELVO_FILE=" + data_file +
                                " XDG_DATA_HOME= XDG_CONFIG_HOME= LANG=C.UTF-8 KELVO_NO_SPLASH=1 " + KELVO_BINARY +
                                " -n; echo ENDED; sleep 60";
    testing::TmuxTerminal terminal(command, 120, 36);
    ASSERT_TRUE(terminal.started());
    ASSERT_TRUE(terminal.wait_for("Sessions")) << terminal.screen();

    terminal.send_keys("1");
    terminal.send_keys("i");
    terminal.send_keys("/attach cat.png", true);
    terminal.send_keys("Enter");
    ASSERT_TRUE(terminal.wait_for("Attached: cat.png 800\u00D7600 118 KB")) << terminal.screen();
    terminal.send_keys("What is this?", true);
    terminal.send_keys("Enter");
    ASSERT_TRUE(terminal.wait_for(testing::PictureModelServer::answer_text(1, 1))) << terminal.screen();
    EXPECT_NE(terminal.screen().find("Picture: cat.png 800\u00D7600 118 KB"), std::string::npos) << terminal.screen();

    // The chat file names the picture; the picture is beside it, privately.
    const std::vector<std::string> ids = saved_chat_ids(sessions);
    ASSERT_EQ(ids.size(), 1u);
    const std::string pictures = sessions + "/" + ids[0] + ".files";
    const std::string kept = pictures + "/" + sha256_hex(cat) + ".png";
    EXPECT_EQ(testing::read_file(kept), cat);
    EXPECT_EQ(testing::mode_of(pictures), 0700);
    EXPECT_EQ(testing::mode_of(kept), 0600);
    const std::string chat_file = testing::read_file(sessions + "/" + ids[0] + ".json");
    EXPECT_NE(chat_file.find("\"sha256\": \"" + sha256_hex(cat) + "\""), std::string::npos) << chat_file;
    EXPECT_EQ(chat_file.find("base64"), std::string::npos);

    // Exported as a chat file, the picture goes inside it.
    terminal.send_keys("/export json " + folder.path() + "/pets", true);
    terminal.send_keys("Enter");
    ASSERT_TRUE(terminal.wait_for("Wrote ")) << terminal.screen();
    EXPECT_NE(testing::read_file(folder / "pets.json").find("\"data\": \"data:image/png;base64,"), std::string::npos);

    terminal.send_keys("/delete", true);
    terminal.send_keys("Enter");
    ASSERT_TRUE(terminal.wait_for("Delete chat")) << terminal.screen();
    terminal.send_keys("y");
    ASSERT_TRUE(terminal.wait_for("Chat deleted.")) << terminal.screen();
    EXPECT_FALSE(std::filesystem::exists(pictures));
    EXPECT_TRUE(saved_chat_ids(sessions).empty());

    // The message box of the chat opened in its place still has the keys.
    terminal.send_keys("/import " + folder.path() + "/pets.json", true);
    terminal.send_keys("Enter");
    ASSERT_TRUE(terminal.wait_for("as a new chat")) << terminal.screen();
    ASSERT_TRUE(terminal.wait_for("Picture: cat.png 800\u00D7600 118 KB")) << terminal.screen();
    const std::vector<std::string> imported = saved_chat_ids(sessions);
    ASSERT_EQ(imported.size(), 1u);
    EXPECT_NE(imported[0], ids[0]);
    EXPECT_EQ(testing::read_file(sessions + "/" + imported[0] + ".files/" + sha256_hex(cat) + ".png"), cat);

    terminal.send_keys("C-c");
    terminal.send_keys("q");
    ASSERT_TRUE(terminal.wait_for("ENDED")) << terminal.screen();
}

}  // namespace
}  // namespace kelvo
