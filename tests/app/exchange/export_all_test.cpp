// Exporting every saved chat from the export-all form: one file per chat, and the refusals.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include "app/pages/pages_fixture.h"
#include "support/scoped_home.h"

namespace kelvo {
namespace {

using testing::PagesFixture;
using testing::press;
using testing::ScopedHome;
using testing::status_text;

// Opens the export-all form from the Sessions page, types the folder, and saves. The folder
// text goes through the key script, so spaces are written \s.
void export_all(App& app, const std::string& folder, const std::string& format_keys = "") {
    // "2 X" opens the form on the Sessions page with focus on Save; one BackTab reaches the folder
    // field, or two reach the format choice, whose keys run before Tab returns to the folder.
    press(app, "2 X");
    press(app, format_keys.empty() ? "BackTab" : "BackTab BackTab " + format_keys + " Tab");
    press(app, "text:" + folder + " C-s");
}

// PagesFixture holds three saved chats, and HOME is the fixture folder, so ~/exports/all expands
// under it; both missing folders are made 0700 and each file 0600.
TEST(ExportAll, EveryChatBecomesOneFileInANewPrivateFolder) {
    PagesFixture fixture;
    ScopedHome home(fixture.folder.path());
    App app = fixture.build();
    export_all(app, "~/exports/all");
    const std::string folder = fixture.folder / "exports/all";
    EXPECT_EQ(status_text(app), "Exported 3 chats to " + folder + ".");
    EXPECT_EQ(app.status->kind, StatusKind::Done);
    // Each name is the chat title, a dash and its id, with the default .md ending.
    EXPECT_EQ(testing::names_in(folder), (std::set<std::string>{"Apple pie-c1.md", "banana-c2.md", "Cherry-c3.md"}));
    EXPECT_EQ(testing::mode_of(fixture.folder / "exports"), 0700);
    EXPECT_EQ(testing::mode_of(folder), 0700);
    EXPECT_EQ(testing::mode_of(folder + "/banana-c2.md"), 0600);
    // rfind with position 0 is a starts-with check: the Markdown file opens with the title as a
    // heading.
    EXPECT_EQ(testing::read_file(folder + "/banana-c2.md").rfind("# banana\n", 0), 0u);
    // The folder is offered next time.
    EXPECT_EQ(app.last_folder, folder);
    // Focus is already on the Sessions page, so X alone reopens the form, now prefilled with the
    // last folder.
    press(app, "X");
    EXPECT_EQ(app.overlay.as<FormOverlay>()->form.text("folder"), folder);
}

// The existing folder keeps 0755 and the existing file keeps 0644, and the replace happens with no
// question, unlike a single-chat export.
TEST(ExportAll, ExistingFilesAreReplacedWithoutAsking) {
    PagesFixture fixture;
    ScopedHome home(fixture.folder.path());
    ::mkdir((fixture.folder / "out").c_str(), 0755);
    testing::write_file(fixture.folder / "out/Cherry-c3.txt", "old", 0644);
    App app = fixture.build();
    // Two Right presses change the format to the one that writes .txt files starting with the bare
    // title line.
    export_all(app, "~/out", "Right Right");
    EXPECT_EQ(status_text(app), "Exported 3 chats to " + fixture.folder / "out" + ".");
    EXPECT_FALSE(app.overlay.open());
    EXPECT_EQ(testing::read_file(fixture.folder / "out/Cherry-c3.txt").rfind("Cherry\nExported ", 0), 0u);
    EXPECT_EQ(testing::mode_of(fixture.folder / "out/Cherry-c3.txt"), 0644);
    EXPECT_EQ(testing::mode_of(fixture.folder / "out"), 0755);
}

// The dirty open chat is saved before exporting, so four chats are written (three plus Fresh),
// while the broken chat file fails, is left as it was, and turns the status into a Problem.
TEST(ExportAll, OpenChatsAreSavedFirstAndUnreadableChatsCountAsFailed) {
    PagesFixture fixture;
    ScopedHome home(fixture.folder.path());
    testing::write_file(fixture.chat_file("bad"), "{ broken");
    App app = fixture.build();
    app.current().chat.title = "Fresh";
    app.current().chat.id = "fresh1xyz";
    push(app.current().chat, Role::User, "not saved yet", "2026-04-01T00:00:00");
    app.current().dirty = true;
    export_all(app, "~/out");
    const std::string folder = fixture.folder / "out";
    // Only the prefix is compared, since the reason after "bad: " comes from the reader.
    EXPECT_EQ(status_text(app).rfind("Exported 4 chats to " + folder + "; 1 failed (bad: ", 0), 0u) << status_text(app);
    EXPECT_EQ(app.status->kind, StatusKind::Problem);
    // The id fresh1xyz appears shortened to fresh1 in the name.
    EXPECT_TRUE(testing::names_in(folder).contains("Fresh-fresh1.md"));
    EXPECT_EQ(testing::names_in(folder).size(), 4u);
    EXPECT_EQ(testing::read_file(fixture.chat_file("bad")), "{ broken");
}

TEST(ExportAll, ALinkPlantedUnderAnExportNameDoesNotLeadToTheDataFile) {
    PagesFixture fixture;
    ScopedHome home(fixture.folder.path());
    ::mkdir((fixture.folder / "out").c_str(), 0700);
    ::symlink(fixture.data_file.c_str(), (fixture.folder / "out/banana-c2.md").c_str());
    const std::string data = testing::read_file(fixture.data_file);
    App app = fixture.build();
    export_all(app, "~/out");
    EXPECT_EQ(status_text(app), "Exported 2 chats to " + fixture.folder / "out" + "; 1 failed (" + fixture.folder /
                                    "out/banana-c2.md: it leads to one of Kelvo's own files).");
    EXPECT_EQ(testing::read_file(fixture.data_file), data);
}

// Each case aims at the chat folder another way: directly, a not-yet-made folder under it, a ..
// path into it, and a symlink to it; the status repeats the path as typed. A path through the data
// file fails while making folders.
TEST(ExportAll, RefusalsAndFailures) {
    struct Case {
        std::string folder;  // as typed, spaces as \s
        std::string status;  // {} stands for HOME
        StatusKind kind;
    };
    const std::vector<Case> cases = {
        {"~/sessions", "That folder is where Kelvo keeps your chats; export into another one. ({}/sessions)",
         StatusKind::Problem},
        {"~/sessions/new/deeper",
         "That folder is where Kelvo keeps your chats; export into another one. "
         "({}/sessions/new/deeper)",
         StatusKind::Problem},
        {"~/other/../sessions",
         "That folder is where Kelvo keeps your chats; export into another one. "
         "({}/other/../sessions)",
         StatusKind::Problem},
        {"~/chats-link", "That folder is where Kelvo keeps your chats; export into another one. ({}/chats-link)",
         StatusKind::Problem},
        {"~/kelvo.json/x", "Could not make the folder {}/kelvo.json/x: not a directory.", StatusKind::Problem},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.folder);
        PagesFixture fixture;
        ScopedHome home(fixture.folder.path());
        ::mkdir((fixture.folder / "other").c_str(), 0700);
        ::symlink((fixture.folder / "sessions").c_str(), (fixture.folder / "chats-link").c_str());
        const std::set<std::string> sessions = testing::names_in(fixture.folder / "sessions");
        App app = fixture.build();
        export_all(app, c.folder);
        std::string expected = c.status;
        // The {} in the expected text is replaced with the fixture folder, which is HOME here.
        expected.replace(expected.find("{}"), 2, fixture.folder.path());
        EXPECT_EQ(status_text(app), expected);
        EXPECT_EQ(app.status->kind, c.kind);
        // The chat folder's listing is compared before and after, so no refusal may have written
        // into it.
        EXPECT_EQ(testing::names_in(fixture.folder / "sessions"), sessions);
    }
}

// With no saved chats the export stops before any folder is made; a run that is not live stops
// with a Notice, again making nothing.
TEST(ExportAll, NothingToExportAndRunsThatAreNotLive) {
    testing::AppFixture empty;
    ScopedHome home(empty.folder.path());
    App app = empty.build();
    export_all(app, "~/out");
    EXPECT_EQ(status_text(app), "There are no saved chats to export.");
    EXPECT_FALSE(testing::names_in(empty.folder.path()).contains("out"));

    PagesFixture fixture;
    ScopedHome other_home(fixture.folder.path());
    App dump = fixture.build(false);
    export_all(dump, "~/out");
    EXPECT_EQ(status_text(dump), "Files are only written in a live session, not in a screenshot or sample-data run.");
    EXPECT_EQ(dump.status->kind, StatusKind::Notice);
    EXPECT_FALSE(testing::names_in(fixture.folder.path()).contains("out"));
}

}  // namespace
}  // namespace kelvo
