// Saving a code block through its form: the starting path, the write with its guards, a folder
// made when missing, and the question before replacing.
#include <gtest/gtest.h>

#include "app/code/code_app.h"

namespace kelvo {
namespace {

using testing::CodeApp;
using testing::press;
using testing::status_text;

// The cases pair a fence language with the default name: python gives .py, an empty tag and zsh
// both give .sh, JS in capitals gives .js, and an unlisted tag such as rust falls back to .txt;
// the 1 matches the reply's only block.
TEST(CodeSave, TheFormStartsOnTheDefaultFolderAndTheBlocksName) {
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"python", "code-1.py"}, {"", "code-1.sh"}, {"zsh", "code-1.sh"}, {"JS", "code-1.js"}, {"rust", "code-1.txt"}};
    for (const auto& [language, name] : cases) {
        CodeApp code;
        // The form starts in last_folder, so pointing it at the fixture folder lets the expected
        // path be built as folder / name.
        code.app.last_folder = code.fixture.folder.path();
        code.reply("```" + language + "\nx\n```");
        press(code.app, "c w");
        const FormOverlay* overlay = code.app.overlay.as<FormOverlay>();
        // ASSERT returns from the whole test, so a missing form stops the remaining cases instead
        // of dereferencing null below.
        ASSERT_NE(overlay, nullptr) << language;
        EXPECT_EQ(overlay->form.text("path"), code.fixture.folder / name) << language;
    }
}

TEST(CodeSave, WritesTheCodeAndAsksBeforeReplacing) {
    CodeApp code;
    code.app.last_folder = code.fixture.folder.path();
    code.reply("```python\nprint(1)\n```");
    const std::string file = code.fixture.folder / "code-1.py";
    // C-s saves straight from the opened form; the closed overlay shows no question was asked for
    // a new file.
    press(code.app, "c w C-s");
    EXPECT_FALSE(code.app.overlay.open());
    // The fence lines are dropped and no newline is added, so the 8 bytes in the status are
    // exactly print(1).
    EXPECT_EQ(testing::read_file(file), "print(1)");
    EXPECT_EQ(testing::mode_of(file), 0600);
    EXPECT_EQ(status_text(code.app), "Wrote " + file + " (8 bytes).");

    // Overwriting with a 0644 file sets up both the replace question and the check that a replace
    // keeps the existing permissions.
    testing::write_file(file, "mine", 0644);
    press(code.app, "c w C-s");
    ASSERT_NE(code.app.overlay.as<ConfirmOverlay>(), nullptr);
    press(code.app, "n");
    EXPECT_EQ(testing::read_file(file), "mine");
    press(code.app, "c w C-s y");
    EXPECT_EQ(testing::read_file(file), "print(1)");
    // The file keeps 0644 after y, so the 0600 seen above applies to newly made files.
    EXPECT_EQ(testing::mode_of(file), 0644);
}

TEST(CodeSave, AMissingFolderIsMadeAndOwnFilesAreRefused) {
    CodeApp code;
    code.reply("```sh\nls\n```");
    const std::string file = code.fixture.folder / "new/place/run.sh";
    // Two folder levels are missing here, and both are made before run.sh is written.
    press(code.app, "c w text:" + file + " C-s");
    EXPECT_EQ(testing::read_file(file), "ls");
    EXPECT_EQ(testing::mode_of(code.fixture.folder / "new"), 0700);

    // The data file is refused, and the status names it by its base name.
    press(code.app, "c w text:" + code.app.run.paths.data_file + " C-s");
    EXPECT_EQ(status_text(code.app),
              "kelvo.json is one of Kelvo's own files (servers, chats, settings); choose another name.");
    press(code.app, "c w BS C-s");
    // The form stays open with its error set, so the name can be corrected in place.
    EXPECT_EQ(code.app.overlay.as<FormOverlay>()->form.error, "Type a file name.");
}

}  // namespace
}  // namespace kelvo
