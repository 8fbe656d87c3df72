// Help and the splash screen as a dump prints them: help opens in the context of where the keys
// were pressed, scrolls, closes back to what it lay over; the splash picks its layout by size.
#include <gtest/gtest.h>

#include <filesystem>

#include "support/run_binary.h"
#include "support/temp_folder.h"

namespace kelvo {
namespace {

using testing::ProgramRun;
using testing::TempFolder;

// Runs the binary with a private home, a window size given as columns x rows (100x30 by default)
// and a space-separated key list, such as "3 e F1", passed to -k. Each call is a separate run, so
// no state is shared between cases.
ProgramRun demo_dump(const TempFolder& home, const std::string& keys, const std::string& size = "100x30") {
    return testing::run_kelvo_binary({"-D", "-d", "-s", size, "-k", keys}, testing::private_home_setup(home.path()));
}

// This is a plain byte search. The multibyte arrows and box characters are matched as their UTF-8
// byte sequences.
bool has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// Every text in `shown` must appear somewhere in the printed page, and no text in `hidden` may
// appear.
struct Case {
    std::string keys;
    std::vector<std::string> shown;
    std::vector<std::string> hidden;
};

// The same home folder serves every case. An ASSERT failure inside this helper returns from the
// whole function, so the cases after a failed run are not checked.
void check(const TempFolder& home, const std::vector<Case>& cases, const std::string& size = "100x30") {
    for (const Case& c : cases) {
        SCOPED_TRACE(c.keys);
        const ProgramRun run = demo_dump(home, c.keys, size);
        ASSERT_EQ(run.status, 0) << run.err;
        for (const std::string& text : c.shown) EXPECT_TRUE(has(run.out, text)) << text << "\n" << run.out;
        for (const std::string& text : c.hidden) EXPECT_FALSE(has(run.out, text)) << text << "\n" << run.out;
    }
}

// A page key followed by ? or F1 opens that page's help. Pressing the same key again brings the
// page back: "Address" is Servers page text. q closes help as well.
TEST(HelpDump, EachPageOpensItsOwnHelp) {
    TempFolder home;
    check(home, {
        {"?", {"Help: Chat", "The Chat page", "Enter  i", "Write a message to the model"}, {}},
        {"2 ?", {"Help: Sessions", "The Sessions page", "Open the chat in a tab (or switch to it)."}, {"The Chat page"}},
        {"3 ?", {"Help: Servers", "The Servers page", "Edit the server (address, type, key, default model)."}, {}},
        {"4 ?", {"Help: Models", "The Models page", "Make it the default model of the server."}, {}},
        {"5 ?", {"Help: Summary", "The Summary page", "Count again."}, {}},
        {"6 ?", {"Help: Checks", "The Checks page", "Go to the page where this can be dealt with."}, {}},
        {"0 ?", {"Help: Settings", "The Settings page", "Change the highlighted setting."}, {}},
        {"3 F1", {"Help: Servers", "The Servers page"}, {}},
        // Closing gives the page back.
        {"3 ? ?", {"Address"}, {"Help: Servers"}},
        {"3 F1 F1", {"Address"}, {"Help: Servers"}},
        {"2 ? q", {}, {"Help: Sessions"}},
    });
}

// Inside a message editor, form, menu, reader, confirmation, file chooser or code-block view, F1
// opens the help for that layer rather than for the page. "/help" typed as a message gives the
// same help as F1. "3 e F1" hides "Edit server", so the help covers the form, and Esc shows the
// form again.
TEST(HelpDump, LayersThatHaveTheKeysOpenTheirOwnHelpAndComeBackAfterIt) {
    TempFolder home;
    check(home, {
        {"Enter F1", {"Help: writing a message", "Writing a message", "Ctrl-J  Alt-Enter", "Commands in a message"}, {}},
        {"Enter text:/help Enter", {"Help: writing a message"}, {}},
        {"3 e F1", {"Help: this form", "Keys in a form", "[ Save ] [ Cancel ]"}, {"Edit server"}},
        {"3 e F1 G", {"The fields", "Any name you like, shown in lists and in the chat header."}, {}},
        {"3 e F1 Esc", {"Edit server"}, {"Help: this form"}},
        {"0 Enter F1", {"Help: this menu", "Choosing from a menu", "Cancel (a color menu puts the old look back)."}, {}},
        {"2 Space F1", {"Help: reading text", "Reading text"}, {}},
        {"2 d F1", {"Help: asking first", "Yes, go ahead.", "No, leave things as they are."}, {}},
        {"2 d F1 Enter", {"y/Enter yes"}, {"Help: asking first"}},
        {"a F1", {"Help: choosing files", "Choosing files", "Only text files are read"}, {}},
        {"c F1", {"Help: code blocks", "Open a shell with $KELVO_CODE set to the block's file."}, {}},
    });
}

// ↓ means more text lies below and ↑ means more lies above. The top line "The Sessions page"
// disappearing shows the view has moved. end and G reach the bottom, where no ↓ is shown. g, home,
// pgup and up return to the top, where no ↑ is shown. "j j k" ends one line down.
TEST(HelpDump, KeysScrollTheHelp) {
    TempFolder home;
    // 100x30: a text area 90 columns wide and 24 rows high.
    check(home, {
        {"2 ?", {"The Sessions page", "↓"}, {"↑", "Where things are kept"}},
        {"2 ? down", {"Every chat is saved as soon as it changes.", "↑"}, {"The Sessions page"}},
        {"2 ? j j k", {"↑"}, {"The Sessions page"}},
        {"2 ? pgdn", {"↑", "↓"}, {"The Sessions page"}},
        {"2 ? space space", {"↑"}, {"The Sessions page"}},
        {"2 ? end", {"↑", "Where things are kept", "The look of the screen, in the config folder."},
         {"↓", "The Sessions page"}},
        {"2 ? G", {"↑", "The look of the screen, in the config folder."}, {"↓"}},
        {"2 ? G g", {"The Sessions page", "↓"}, {"↑"}},
        {"2 ? pgdn home", {"The Sessions page"}, {"↑"}},
        {"2 ? pgdn pgup", {"The Sessions page"}, {"↑"}},
        {"2 ? up", {"The Sessions page"}, {"↑"}},
        // Other keys do nothing, and do not reach the page below.
        {"2 ? x 3", {"Help: Sessions", "The Sessions page"}, {"Help: Servers"}},
    });
}

// At 80x24 the widest key cell is cut short with an ellipsis, while the rest of the help still
// scrolls to its end.
TEST(HelpDump, AnEightyByTwentyFourWindowCutsTheWidestKey) {
    TempFolder home;
    check(home, {{"? G", {"/chats  /servers  /mod…", "Go to that page.", "Where things are kept"}, {}}}, "80x24");
}

// With ascii set, KELVO_ASCII=1 is added to the environment. The cases expect this to swap the box
// drawing for "+---" and the middle dot for a period.
ProgramRun splash_dump(const TempFolder& home, const std::string& size, bool ascii = false) {
    testing::ProgramSetup setup = testing::private_home_setup(home.path());
    if (ascii) setup.environment["KELVO_ASCII"] = "1";
    return testing::run_kelvo_binary({"-d", "-p", "splash", "-s", size}, setup);
}

// The size picks the layout. 80x24 and 26x18 draw the block logo; 80x17 is too short for it and
// draws the box; 25x24 is too narrow and drops both drawings along with "built" and "to continue";
// 80x10 keeps only the name and "press any key".
TEST(SplashDump, TheWindowChoosesTheLayout) {
    TempFolder home;
    struct SplashCase {
        std::string size;
        bool ascii;
        std::vector<std::string> shown;
        std::vector<std::string> hidden;
    };
    const std::vector<SplashCase> cases = {
        {"80x24", false, {"▋▂▂▂▂▂▂▂▍", "Kelvo", "by Loomwright", "v0.1.1a alpha   ·   built 2026-10-23", "press any key to continue"}, {"┌"}},
        {"26x18", false, {"▂▂▂▂▂▂▂▂▂▂▂▂▂▂▂▂▂", "press any key to continue"}, {"┌"}},
        {"80x17", false, {"┌──", "Kelvo", "v0.1.1a alpha   ·   built 2026-10-23", "press any key to continue"}, {"▂"}},
        {"80x24", true, {"+---", "v0.1.1a alpha   .   built 2026-10-23", "press any key to continue"}, {"▂"}},
        {"25x24", false, {"Kelvo", "by Loomwright", "v0.1.1a alpha", "press any key"}, {"built", "to continue", "▂", "┌"}},
        {"80x10", false, {"Kelvo", "press any key"}, {"built", "to continue", "┌"}},
    };
    for (const SplashCase& c : cases) {
        SCOPED_TRACE(c.size + (c.ascii ? " ascii" : ""));
        const ProgramRun run = splash_dump(home, c.size, c.ascii);
        ASSERT_EQ(run.status, 0) << run.err;
        for (const std::string& text : c.shown) EXPECT_TRUE(has(run.out, text)) << text << "\n" << run.out;
        for (const std::string& text : c.hidden) EXPECT_FALSE(has(run.out, text)) << text << "\n" << run.out;
    }
}

// A settings file in the private home's config folder asks for the classic splash. So even at
// 120x40, larger than the 80x24 that draws the block logo, the box is drawn and no block appears.
TEST(SplashDump, TheClassicSettingDrawsTheBoxEvenInALargeWindow) {
    TempFolder home;
    std::filesystem::create_directories(home / ".config/kelvo");
    testing::write_file(home / ".config/kelvo/settings", "splash=classic\n");
    const ProgramRun run = splash_dump(home, "120x40");
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_TRUE(has(run.out, "┌──")) << run.out;
    EXPECT_TRUE(has(run.out, "press any key to continue")) << run.out;
    EXPECT_FALSE(has(run.out, "▂")) << run.out;
}

}  // namespace
}  // namespace kelvo
