// Forms as a dump shows them after a key script: opened, typed into, refused and cancelled.
#include <gtest/gtest.h>

#include "support/run_binary.h"
#include "support/temp_folder.h"

namespace kelvo {
namespace {

using testing::ProgramRun;
using testing::TempFolder;

// Unlike the file browser test the page comes before the keys here; every dump is 100x32 over the
// given home.
ProgramRun dump(const TempFolder& home, const std::string& page, const std::string& keys) {
    return testing::run_kelvo_binary({"-d", "-s", "100x32", "-p", page, "-k", keys},
                                     testing::private_home_setup(home.path()));
}

TEST(FormDump, TheServerFormAsTypedAndRefused) {
    // One home serves every case, since a dump writes nothing; the check after the loop confirms
    // no .local appeared.
    TempFolder home;
    struct Case {
        std::string page;
        std::string keys;
        std::vector<std::string> shown;
        std::vector<std::string> hidden;
    };
    // Text typed into the server form fills the name field, shown as "[Lab"; Ctrl-S with no
    // address is refused with a message cut to the box's width, and Esc leaves the form for the
    // Servers page.
    const std::vector<Case> cases = {
        {"servers", "a", {"Add server", "Name", "[http://127.0.0.1:11434", "Type", "[ Save ]", "[ Cancel ]",
                           "Any name you like, shown in lists and in the chat header."}, {}},
        {"servers", "a text:Lab Tab BS C-s",
         // The message is fitted to the box with an ellipsis.
         {"This server has no address. Open the Servers page (3), press e and set o…", "[Lab"}, {}},
        {"servers", "a text:Lab Esc", {"Servers"}, {"Add server"}},
        {"servers", "Down e Tab Tab Tab", {"Edit server", "API key"}, {}},
        {"chat", "e", {"Chat details", "Title", "Instructions", "Tab move  Enter next/open  Ctrl-S save  Esc cancel"}, {}},
        {"chat", "m Space", {"Chat details", "Type to narrow  Up/Down move  Enter choose  Esc close",
                             "OpenAI-compatible (this computer)"}, {}},
        {"sessions", "/ text:pie", {"Search sessions", "Find", "[pie"}, {}},
        {"sessions", "O", {"Sort", "Column", "Direction", "[Title"}, {}},
    };
    for (const Case& c : cases) {
        // Names the keys of the case that fails.
        SCOPED_TRACE(c.keys);
        const ProgramRun run = dump(home, c.page, c.keys);
        ASSERT_EQ(run.status, 0) << run.err;
        testing::expect_texts(run.out, c.shown, c.hidden);
    }
    EXPECT_FALSE(testing::names_in(home.path()).contains(".local"));  // a dump writes nothing
}

TEST(FormDump, KeysThatOpenBrowsersOrSayWhyNot) {
    TempFolder home;
    struct Case {
        std::string page;
        std::string keys;
        std::string status;
    };
    // Each key must bring up a browser title or a status line saying why nothing opened; /attach
    // typed in the message box opens the same browser as a.
    const std::vector<Case> cases = {
        {"chat", "a", "Attach files to your message"},
        {"chat", "c", "The model has not written any code in this chat yet."},
        {"chat", "y", "There is no reply to copy yet."},
        {"sessions", "i", "Import a chat or load a file"},
        {"chat", "Enter text:/attach Enter", "Attach files to your message"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.keys);
        const ProgramRun run = dump(home, c.page, c.keys);
        ASSERT_EQ(run.status, 0) << run.err;
        EXPECT_NE(run.out.find(c.status), std::string::npos) << run.out;
    }
}

}  // namespace
}  // namespace kelvo
