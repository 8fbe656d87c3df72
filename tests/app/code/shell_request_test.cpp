// What F2, !, /shell, /sh and /! ask the main loop for: the command, KELVO, and KELVO_CODE naming
// a file with the chat's newest code block; and the pasted text the message box could not hold.
#include <gtest/gtest.h>

#include <cstdio>

#include "app/code/code_app.h"
#include "app/code/shell_request.h"
#include "support/temp_folder.h"

namespace kelvo {
namespace {

using testing::CodeApp;
using testing::press;
using testing::status_text;

// Returns the first matching entry, or nullopt when the name is absent, so an unset variable can
// be told apart from one set to an empty string.
std::optional<std::string> variable(const HandOverRequest& request, const std::string& name) {
    for (const auto& [key, value] : request.environment) {
        if (key == name) return value;
    }
    return std::nullopt;
}

// Each key script must end in a hand-over request; \s in a script types a space, so after /sh the
// extra word is ignored and command stays nullopt, while text after /! becomes the command.
TEST(ShellRequest, EveryWayInAsksForTheShellOrTheCommand) {
    struct Case {
        std::string keys;
        std::optional<std::string> command;
    };
    const std::vector<Case> cases = {
        {"F2", std::nullopt},
        {"!", std::nullopt},
        {"2 !", std::nullopt},  // on any page
        {"i F2", std::nullopt},  // also while writing
        {"i text:/shell Enter", std::nullopt},
        {"i text:/sh\\signored Enter", std::nullopt},
        {"i text:/! Enter", std::nullopt},
        {"i text:/!\\sexit\\s3 Enter", "exit 3"},
        {"i text:/!\\sls\\s-l\\s|\\swc Enter", "ls -l | wc"},
    };
    for (const Case& c : cases) {
        // A fresh app per case, so neither hand_over nor private_folder carries over between
        // cases.
        CodeApp code;
        press(code.app, c.keys);
        // The status text is printed on failure to show what was reported instead of a hand-over.
        ASSERT_TRUE(code.app.loop.hand_over.has_value()) << c.keys << ": " << status_text(code.app);
        EXPECT_EQ(code.app.loop.hand_over->command, c.command) << c.keys;
        // KELVO is set in every request to the same expected value, whatever the way in.
        EXPECT_EQ(variable(*code.app.loop.hand_over, "KELVO"), "v0.1.1a") << c.keys;
        // No code in the chat: the shell starts without the variable, and no folder is made.
        EXPECT_EQ(variable(*code.app.loop.hand_over, "KELVO_CODE"), std::nullopt) << c.keys;
        EXPECT_TRUE(code.app.code_runs.private_folder.empty()) << c.keys;
    }
}

// The number counts model blocks across all replies and the extension follows the tag, unknown
// ones giving .txt: two blocks in one reply make the second block-2.py, three replies make the
// COBOL block block-3.txt, and a later reply with no code leaves block-1.js newest.
TEST(ShellRequest, KelvoCodeHoldsTheNewestBlockUnderItsRunName) {
    struct Case {
        std::vector<std::string> replies;
        std::string file;  // in the private folder
        std::string code;
    };
    const std::vector<Case> cases = {
        {{"```sh\necho one\n```"}, "block-1.sh", "echo one\n"},
        {{"```sh\necho one\n```\ntext\n```python\nprint(2)\n```"}, "block-2.py", "print(2)\n"},
        {{"```ruby\nputs 1\n```", "```\nls\n```", "```cobol\nDISPLAY 'X'.\n```"}, "block-3.txt", "DISPLAY 'X'.\n"},
        {{"```js\nlet a\n```", "no code here"}, "block-1.js", "let a\n"},
    };
    for (const Case& c : cases) {
        CodeApp code;
        // A fence in the user's own message is not counted, which is why the first model block is
        // still block-1.
        code.user("I typed ```sh\nnot a block of the model\n```");
        for (const std::string& reply : c.replies) code.reply(reply);
        press(code.app, "F2");
        ASSERT_TRUE(code.app.loop.hand_over.has_value()) << c.file;
        // The path is built after F2 because the private folder is only made when the request is
        // prepared.
        const std::string expected = code.app.code_runs.private_folder + "/" + c.file;
        ASSERT_FALSE(code.app.code_runs.private_folder.empty()) << c.file;
        EXPECT_EQ(variable(*code.app.loop.hand_over, "KELVO_CODE"), expected);
        // Unlike a saved file, the written code ends with a newline.
        EXPECT_EQ(testing::read_file(expected), c.code);
        EXPECT_EQ(testing::mode_of(expected), 0600);
    }
}

TEST(ShellRequest, WithoutTheCodeFileTheShellStillOpens) {
    CodeApp code;
    code.reply("```sh\nls\n```");
    // A file where the folder should be: no code file can be written into it.
    const std::string not_a_folder = code.fixture.folder / "not-a-folder";
    std::FILE* file = std::fopen(not_a_folder.c_str(), "w");
    ASSERT_NE(file, nullptr);
    std::fclose(file);
    code.app.code_runs.private_folder = not_a_folder;
    press(code.app, "F2");
    ASSERT_TRUE(code.app.loop.hand_over.has_value());
    // Only KELVO_CODE is dropped on that failure; KELVO is still set.
    EXPECT_EQ(variable(*code.app.loop.hand_over, "KELVO_CODE"), std::nullopt);
    EXPECT_EQ(variable(*code.app.loop.hand_over, "KELVO"), "v0.1.1a");
    code.app.code_runs.private_folder.clear();
}

// With interactive false every way in is refused with a status, and even with a block present no
// private folder is made.
TEST(ShellRequest, ADumpHasNoTerminalToGive) {
    for (const std::string keys : {"F2", "!", "i text:/shell Enter", "i text:/!\\sls Enter"}) {
        CodeApp code;
        code.app.run.interactive = false;
        code.reply("```sh\nls\n```");
        press(code.app, keys);
        EXPECT_FALSE(code.app.loop.hand_over.has_value()) << keys;
        EXPECT_EQ(status_text(code.app), "The shell is only available in a live session.") << keys;
        EXPECT_TRUE(code.app.code_runs.private_folder.empty()) << keys;
    }
}

// The limit is 200000: 0 plus 200000 fits silently, 200001 is cut to 200000 and told, 199995 plus
// 10 is cut to 200000, a full box plus 1 stays 200000, a paste already cut by the decoder is told
// even at 10, and 3 plus 10 gives 13 silently.
TEST(MessageBoxPaste, APasteThatDoesNotFitSaysSo) {
    struct Case {
        std::string name;
        std::size_t already;  // characters in the box before the paste
        std::size_t pasted;
        bool cut_by_the_decoder;
        std::size_t length_after;
        bool told;
    };
    const std::size_t limit = 200000;
    const std::vector<Case> cases = {
        {"fits exactly", 0, limit, false, limit, false},
        {"one too many", 0, limit + 1, false, limit, true},
        {"into a box that holds text", limit - 5, 10, false, limit, true},
        {"into a full box", limit, 1, false, limit, true},
        {"already cut on the way in", 0, 10, true, 10, true},
        {"a small paste", 3, 10, false, 13, false},
    };
    for (const Case& c : cases) {
        CodeApp code;
        press(code.app, "i");
        // set_text fills the box directly, so the starting length does not depend on the paste
        // path being tested.
        code.app.current().message_box.set_text(std::string(c.already, 'x'));
        handle_key(code.app, KeyEvent::paste(std::string(c.pasted, 'y'), c.cut_by_the_decoder));
        EXPECT_EQ(code.app.current().message_box.length(), c.length_after) << c.name;
        // An empty status means no notice was shown at all.
        EXPECT_EQ(status_text(code.app), c.told ? "Pasted text cut to 200,000 characters." : "") << c.name;
    }
}

}  // namespace
}  // namespace kelvo
