// The export forms: their starting values, their checks, and the files saving them writes.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include "app/pages/pages_fixture.h"
#include "support/scoped_home.h"

namespace kelvo {
namespace {

using testing::PagesFixture;
using testing::press;
using testing::ScopedHome;
using testing::status_text;

TEST(ExportForm, StartsWithTheFolderAndTheTitlesStemOnSave) {
    PagesFixture fixture;
    // Points HOME at the fixture folder, so "~" in the folder field means that folder.
    ScopedHome home(fixture.folder.path());
    App app = fixture.build();
    press(app, "2 x");
    const FormOverlay* overlay = app.overlay.as<FormOverlay>();
    ASSERT_NE(overlay, nullptr);
    EXPECT_EQ(overlay->form.title, "Export chat");
    // The folder starts as the fixture folder, which is also HOME here.
    EXPECT_EQ(overlay->form.text("folder"), fixture.folder.path());
    EXPECT_EQ(overlay->form.text("name"), "Apple pie");
    // The focus starts on the Save button, which is why a bare Enter saves.
    EXPECT_EQ(overlay->form.focus, overlay->form.save_button());
    // Enter right away goes with the starting values.
    press(app, "Enter");
    EXPECT_FALSE(app.overlay.open());
    const std::string path = fixture.folder / "Apple pie.md";
    // rfind with position 0 checks that the file starts with the title heading.
    EXPECT_EQ(testing::read_file(path).rfind("# Apple pie\n\nExported ", 0), 0u);
    EXPECT_EQ(status_text(app).rfind("Wrote " + path + " (", 0), 0u) << status_text(app);
}

TEST(ExportForm, NamesAndRefusals) {
    struct Case {
        std::string keys;  // after the form opened on a chat
        std::string error;
        std::string file;  // the file written, in the folder
    };
    const std::vector<Case> cases = {
        // From the Save button, Shift-Tab goes back to the file name, then the folder, then the format.
        {"BackTab BackTab BackTab Right Tab Tab text:notes C-s", "", "notes.html"},
        {"BackTab BackTab BackTab Right Tab Tab text:notes.html C-s", "", "notes.html"},
        {"BackTab BackTab BackTab Right Tab Tab text:notes.md C-s", "", "notes.md.html"},
        {"BackTab text:notes C-s", "", "notes.md"},
        {"BackTab text:notes. C-s", "", "notes."},
        {"BackTab BackTab text:~/out Tab text:notes C-s", "", "out/notes.md"},
        {"BackTab BackTab text:\\s~/my\\\\\\sout\\s C-s", "", "my out/Apple pie.md"},
        {"BackTab text:a/b C-s", "The file name cannot contain a slash; use the Folder field.", ""},
        {"BackTab text:\\s C-s", "Type a file name.", ""},
        {"BackTab BackTab BS C-s", "Type a folder.", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.keys);
        PagesFixture fixture;
        ScopedHome home(fixture.folder.path());
        ::mkdir((fixture.folder / "out").c_str(), 0700);
        ::mkdir((fixture.folder / "my out").c_str(), 0700);
        App app = fixture.build();
        // Every case first opens the export form on the Sessions page's highlighted chat.
        press(app, "2 x " + c.keys);
        if (c.error.empty()) {
            EXPECT_FALSE(app.overlay.open());
            EXPECT_EQ(app.status->kind, StatusKind::Done) << status_text(app);
            EXPECT_FALSE(testing::read_file(fixture.folder / c.file).empty()) << status_text(app);
        } else {
            ASSERT_TRUE(app.overlay.as<FormOverlay>());
            EXPECT_EQ(app.overlay.as<FormOverlay>()->form.error, c.error);
        }
    }
}

TEST(ExportForm, ExportingEveryChatAsksOnlyForTheFolder) {
    PagesFixture fixture;
    App app = fixture.build();
    press(app, "2 X");
    const FormOverlay* overlay = app.overlay.as<FormOverlay>();
    ASSERT_NE(overlay, nullptr);
    EXPECT_EQ(overlay->form.title, "Export all saved chats");
    // Two fields, one fewer than the single-chat form's format, folder and file name.
    EXPECT_EQ(overlay->form.fields.size(), 2u);
}

TEST(ExportForm, AnEmptyChatHasNothingToExport) {
    PagesFixture fixture;
    App app = fixture.build();
    // The app starts on an empty chat, so x refuses at once with a message instead of opening a
    // form.
    press(app, "x");
    EXPECT_FALSE(app.overlay.open());
    EXPECT_EQ(status_text(app), "Nothing to export yet.");
}

}  // namespace
}  // namespace kelvo
