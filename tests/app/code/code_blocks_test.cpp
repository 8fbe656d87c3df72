// The code blocks of a chat where the user meets them: the list, the view and copying.
#include <gtest/gtest.h>

#include "app/code/code_menu.h"
#include "app/code/code_app.h"
#include "screens/app_screen.h"
#include "screens/frame_fixture.h"
#include "text/base64.h"

namespace kelvo {
namespace {

using testing::CodeApp;
using testing::press;
using testing::status_text;

// Builds the OSC 52 sequence the app writes to copy: ESC ] 52 ; c ; then the text in base64, then
// BEL. Expected outputs are built with it so they match byte for byte.
std::string clipboard(const std::string& text) { return "\x1b]52;c;" + base64_encode(text) + "\x07"; }

const std::string kCopied = " (needs a terminal that allows clipboard access, OSC 52).";

TEST(CodeBlockList, OnlyTheModelsCodeIsListedLastBlockHighlighted) {
    CodeApp code;
    code.user("```sh\necho mine\n```");
    press(code.app, "c");
    // The user's own block does not count. With no block from the model, c only sets a status and
    // opens nothing.
    EXPECT_EQ(status_text(code.app), "The model has not written any code in this chat yet.");
    EXPECT_FALSE(code.app.overlay.open());

    // Across two replies the model writes five blocks. Tags are kept as written, a missing tag
    // shows as "text", ~~~ fences count too, and each label previews the first non-blank line with
    // its spaces trimmed.
    code.reply("Try:\n```Python\n\n   print('hi')  \nx = 1\n```\nor\n```\necho hi\n```");
    code.reply("~~~javascript\nconsole.log(1)\n~~~\n```typescript\nlet a = 1\n```\n```text\n\n \n```");
    press(code.app, "c");
    const MenuOverlay* menu = code.app.overlay.as<MenuOverlay>();
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->title, "Code in this chat");
    EXPECT_TRUE(std::holds_alternative<CodeBlockMenu>(menu->action));
    const std::vector<MenuEntry> expected = {
        {" 1  Python     print('hi')", "3 lines"},
        {" 2  text       echo hi", "1 lines"},
        {" 3  javascript console.log(1)", "1 lines"},
        {" 4  typescript let a = 1", "1 lines"},
        {" 5  text       ", "2 lines"},
    };
    ASSERT_EQ(menu->entries.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(menu->entries[i].label, expected[i].label) << i;
        EXPECT_EQ(menu->entries[i].description, expected[i].description) << i;
    }
    // The highlight starts on the last block, index 4.
    EXPECT_EQ(menu->highlight, 4);

    // Drawn at least 62 columns wide, with the code-block hints.
    Screen screen(100, 32);
    make_frame(code.app, screen);
    const std::vector<std::string> rows = testing::plain_rows(screen);
    // The rows assume a 10-row box centred in 32: its top at 11, the first entry at 13 and the
    // hint line at 19. When drawn, each label gains a four-space indent.
    const std::string& first = rows[(32 - 10) / 2 + 2];
    EXPECT_NE(first.find("    1  Python     print('hi')"), std::string::npos) << first;
    EXPECT_NE(first.find("3 lines"), std::string::npos) << first;
    EXPECT_NE(rows[(32 - 10) / 2 + 8].find("Enter read  r run  s shell  y copy  w save  Esc close"), std::string::npos);
}

TEST(CodeBlockList, LongTagsStayWholeAndNumbersPastNineWiden) {
    // The number takes two columns and widens past 99. The tag is padded to ten columns plus a
    // space, and a longer tag such as objective-c stays whole with one space after it.
    EXPECT_EQ(code_block_label(12, CodeBlock{"objective-c", "  x\n", 0}), "12  objective-c x");
    EXPECT_EQ(code_block_label(100, CodeBlock{"", "", 0}), "100  text       ");
    EXPECT_EQ(code_line_count(""), 0u);
    // An empty text has 0 lines; "a\n\nb" has 3, the blank one included.
    EXPECT_EQ(code_line_count("a\n\nb"), 3u);
}

TEST(CodeBlockView, EnterReadsTheChosenBlockAndItsKeysActOnIt) {
    CodeApp code;
    code.reply("```python\nprint(1)\n\n    print(2)\n```\n```\nls\n```");
    // 1 highlights the first block and Enter opens it in a view. The lines keep their indent and
    // the blank line, and code_block is the zero-based index 0.
    press(code.app, "c 1 Enter");
    const TextViewOverlay* view = code.app.overlay.as<TextViewOverlay>();
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->title, "code 1 - python");
    EXPECT_EQ(view->lines, (std::vector<std::string>{"print(1)", "", "    print(2)"}));
    EXPECT_EQ(view->code_block, 0);
    press(code.app, "F1");
    EXPECT_EQ(code.app.overlay.as<HelpOverlay>()->context, HelpContext{HelpLayer::CodeBlocks});
    // Esc closes only the help. y in the view copies that block without its final newline.
    press(code.app, "Esc y");
    EXPECT_EQ(code.app.loop.pending_output, clipboard("print(1)\n\n    print(2)"));
    EXPECT_EQ(status_text(code.app), "Copied code 1" + kCopied);
    ASSERT_NE(code.app.overlay.as<TextViewOverlay>(), nullptr);  // the view stays open
    press(code.app, "w");
    ASSERT_NE(code.app.overlay.as<FormOverlay>(), nullptr);
    EXPECT_EQ(code.app.overlay.as<FormOverlay>()->form.title, "Save code to a file");
    // The save form took the view's place, so Esc leaves no overlay.
    press(code.app, "Esc");
    EXPECT_FALSE(code.app.overlay.open());

    code.app.run.caps.unicode = true;
    press(code.app, "c Enter");
    // The untagged block's title has no tag after the number.
    EXPECT_EQ(code.app.overlay.as<TextViewOverlay>()->title, "code 2");
    EXPECT_EQ(code.app.overlay.as<TextViewOverlay>()->lines, std::vector<std::string>{"ls"});
}

TEST(CodeCopy, BlocksAndTheLastReplyGoToTheClipboard) {
    struct Case {
        std::string keys;
        std::string copied;
        std::string status;
    };
    const std::string last = "Here:\n```sh\nls -l\n```\n";
    // Blocks come from replies only, so the first reply's block is code 1 and the listing's is
    // code 2, which c highlights. y outside the menu, or /copy, copies the last reply whole.
    const std::vector<Case> cases = {
        {"c y", "ls -l", "Copied code 2" + kCopied},
        {"c 1 y", "echo \"é\"", "Copied code 1" + kCopied},
        {"y", last, "Copied the last reply" + kCopied},
        {"i text:/copy Enter", last, "Copied the last reply" + kCopied},
    };
    for (const Case& c : cases) {
        CodeApp code;
        code.reply("```\necho \"é\"\n```");
        code.user("and a listing?");
        code.reply(last);
        press(code.app, c.keys);
        EXPECT_EQ(code.app.loop.pending_output, clipboard(c.copied)) << c.keys;
        EXPECT_EQ(status_text(code.app), c.status) << c.keys;
        EXPECT_EQ(code.app.status->kind, StatusKind::Notice);
    }
}

TEST(CodeCopy, TheLastReplyIsCopiedWithoutItsThoughts) {
    CodeApp code;
    // The think section and the blank line after it are left out of the copy.
    code.reply("<think>\nThe user wants a listing.\n</think>\n\nUse ls -l.");
    press(code.app, "y");
    EXPECT_EQ(code.app.loop.pending_output, clipboard("Use ls -l."));
}

TEST(CodeCopy, AnEmptyLastReplyStillWritesTheSequenceAndNoReplyNothing) {
    CodeApp code;
    press(code.app, "y");
    EXPECT_EQ(status_text(code.app), "There is no reply to copy yet.");
    EXPECT_EQ(code.app.loop.pending_output, "");
    code.user("```sh\nmine\n```");
    press(code.app, "i text:/copy Enter");
    EXPECT_EQ(status_text(code.app), "There is no reply to copy yet.");
    // A chat whose only message is the user's still has no reply to copy.
    EXPECT_EQ(code.app.loop.pending_output, "");

    code.reply("said something");
    code.reply("");
    press(code.app, "Esc y");
    // An empty last reply is still copied: the sequence goes out with nothing between "c;" and
    // BEL.
    EXPECT_EQ(code.app.loop.pending_output, "\x1b]52;c;\x07");
    EXPECT_EQ(status_text(code.app), "Copied the last reply" + kCopied);
}

}  // namespace
}  // namespace kelvo
