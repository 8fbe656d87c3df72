// Exporting one chat the way users do it: /export with a format and a file, the export form,
// and the "Replace file" question.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include "app/app_fixture.h"
#include "app/exchange/export_actions.h"
#include "store/chat_file.h"
#include "support/scoped_home.h"
#include "text/digit_groups.h"

namespace kelvo {
namespace {

using testing::AppFixture;
using testing::press;
using testing::ScopedHome;
using testing::status_text;

// Types the text into the message box and presses Enter, as a user runs a command.
void type(App& app, const std::string& text) {
    // editing puts the chat page in writing mode, so the paste lands in the message box as one
    // event and Enter runs it as a command.
    app.pages.chat.editing = true;
    handle_key(app, KeyEvent::paste(text));
    handle_key(app, KeyEvent::named(KeyKind::Enter));
}

// A run over the fixture's folder, which is also HOME, with one exchange in the current chat.
struct ExportFixture : AppFixture {
    // Declared after the AppFixture base, so folder exists when HOME is pointed at it for the
    // fixture's life.
    ScopedHome home{folder.path()};

    App build_with_chat(bool live = true) {
        App app = build(live);
        // The colon, slash and question mark test name cleaning: the derived file name is Plan_
        // ver 2 _ draft.
        app.current().chat.title = "Plan: ver 2 / draft?";
        // The non-ASCII text and markup are checked through the JSON read-back below.
        push(app.current().chat, Role::User, "Grüße <b>", "2026-01-01T10:00:00");
        push(app.current().chat, Role::Assistant, "hi", "2026-01-01T10:00:01");
        return app;
    }
};

TEST(ExportChat, SlashExportWritesWhereItIsTold) {
    struct Case {
        std::string typed;
        std::string file;   // under HOME
        std::string start;  // what the file starts with
    };
    // Format words match in any case, and a file's own extension is kept even when it differs from
    // the format; with no format the extension picks it (.html, .TXT), a bare name gets .md, a
    // folder path gets the title-derived name, and a backslash keeps a space in the name.
    const std::vector<Case> cases = {
        {"/export md ~/notes", "notes.md", "# Plan: ver 2 / draft?\n"},
        {"/export MARKDOWN ~/notes.txt", "notes.txt", "# Plan"},  // its own extension stays
        {"/export ~/page.html", "page.html", "<!doctype html>\n"},
        {"/export ~/notes.TXT", "notes.TXT", "Plan: ver 2 / draft?\nExported "},
        {"/export ~/plain", "plain.md", "# Plan"},
        {"/export txt", "Plan_ ver 2 _ draft.txt", "Plan: ver 2"},
        {"/export html ~/sub", "sub/Plan_ ver 2 _ draft.html", "<!doctype html>"},
        {"/export json ~/My\\ Chat", "My Chat.json", "{\n"},
        {"/export text \"~/odd name\"", "", ""},  // quoted: the tilde is a folder name, not HOME
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        ExportFixture fixture;
        ::mkdir((fixture.folder / "sub").c_str(), 0700);
        App app = fixture.build_with_chat();
        type(app, c.typed);
        // Cases with no file only check that the outcome was a Problem.
        if (c.file.empty()) {
            EXPECT_EQ(app.status->kind, StatusKind::Problem) << status_text(app);
            continue;
        }
        const std::string path = fixture.folder / c.file;
        const std::string text = testing::read_file(path);
        EXPECT_EQ(text.rfind(c.start, 0), 0u) << text;
        // The byte count in the status is the written text's size, grouped by group_digits as the
        // app shows it.
        EXPECT_EQ(status_text(app), "Wrote " + path + " (" + group_digits(text.size()) + " bytes).");
        EXPECT_EQ(app.status->kind, StatusKind::Done);
        EXPECT_EQ(testing::mode_of(path), 0600);
        // last_folder becomes the folder of the file just written, so the next form starts there.
        EXPECT_EQ(app.last_folder, path.substr(0, path.rfind('/')));
    }
}

// A JSON export is read back with read_chat, so the title and the non-ASCII content must survive
// the round trip.
TEST(ExportChat, TheChatFileExportReadsBack) {
    ExportFixture fixture;
    App app = fixture.build_with_chat();
    type(app, "/export json ~/again");
    Result<Chat> back = read_chat(testing::read_file(fixture.folder / "again.json"),
                                  ChatReadOptions{std::nullopt, true, "2026-01-01T00:00:00"});
    ASSERT_TRUE(back) << back.error();
    EXPECT_EQ(back->title, "Plan: ver 2 / draft?");
    ASSERT_EQ(back->messages.size(), 2u);
    EXPECT_EQ(back->messages[0].content, "Grüße <b>");
}

TEST(ExportChat, ASecondExportAsksAndYesReplacesKeepingPermissions) {
    ExportFixture fixture;
    App app = fixture.build_with_chat();
    const std::string path = fixture.folder / "notes.md";
    // The first export creates the file at 0600; it is then changed to 0644 with other content so
    // the later replace can be checked.
    type(app, "/export ~/notes.md");
    ::chmod(path.c_str(), 0644);
    testing::write_file(path, "mine", 0644);

    type(app, "/export ~/notes.md");
    const ConfirmOverlay* question = app.overlay.as<ConfirmOverlay>();
    ASSERT_NE(question, nullptr);
    EXPECT_EQ(question->title, "Replace file");
    EXPECT_EQ(question->question, path + " already exists. Replace it with the new version?");
    // The question carries a ReplaceFile action, so answering y runs the replace from the overlay.
    EXPECT_TRUE(std::holds_alternative<ReplaceFile>(question->action));
    press(app, "n");
    EXPECT_FALSE(app.overlay.open());
    EXPECT_EQ(testing::read_file(path), "mine");

    type(app, "/export ~/notes.md");
    press(app, "y");
    EXPECT_FALSE(app.overlay.open());
    EXPECT_EQ(testing::read_file(path).rfind("# Plan", 0), 0u);
    // The replaced file keeps the 0644 it had, not the 0600 given to new files.
    EXPECT_EQ(testing::mode_of(path), 0644);
    EXPECT_EQ(status_text(app).rfind("Wrote " + path + " (", 0), 0u);
}

// /save first writes the chat's own file under sessions, so its path exists to be aimed at.
TEST(ExportChat, RefusesTheProgramsOwnFilesByAnyPath) {
    ExportFixture fixture;
    App app = fixture.build_with_chat();
    app.current().dirty = true;
    type(app, "/save");
    const std::string chat_file = app.stored.chats.path_of(app.current().chat.id);
    ASSERT_FALSE(testing::read_file(chat_file).empty());
    testing::write_file(fixture.data_file + ".bak", "backup");
    ::symlink(fixture.data_file.c_str(), (fixture.folder / "data-link.md").c_str());
    ::symlink(app.run.paths.settings_file.c_str(), (fixture.folder / "prefs.md").c_str());
    ::mkdir((fixture.folder / "elsewhere").c_str(), 0700);
    const std::string before = testing::read_file(fixture.data_file);
    const std::string chat_before = testing::read_file(chat_file);

    const std::string id = app.current().chat.id;
    // json adds .json, so ~/kelvo names the data file; the other attempts reach it or its backup
    // through a link or .., a chat file by its id, a new name inside sessions, and a link to the
    // settings file.
    const std::vector<std::string> attempts = {
        "/export json ~/kelvo",          "/export ~/kelvo.json.bak",
        "/export md ~/data-link.md",     "/export json ~/elsewhere/../kelvo.json",
        "/export json ~/sessions/" + id, "/export ~/elsewhere/../sessions/" + id + ".json",
        "/export ~/sessions/other.md",   "/export ~/prefs.md"};
    for (const std::string& typed : attempts) {
        type(app, typed);
        EXPECT_NE(
            status_text(app).find(" is one of Kelvo's own files (servers, chats, settings); choose another name."),
            std::string::npos)
            << typed << ": " << status_text(app);
        EXPECT_EQ(app.status->kind, StatusKind::Problem);
        // A refusal opens no Replace question, even where the target already exists.
        EXPECT_FALSE(app.overlay.open());
    }
    EXPECT_EQ(testing::read_file(fixture.data_file), before);
    EXPECT_EQ(testing::read_file(fixture.data_file + ".bak"), "backup");
    EXPECT_EQ(testing::read_file(chat_file), chat_before);
    // The link is still a link afterwards, so the refusal did not write through or replace it.
    EXPECT_TRUE(testing::is_symlink(fixture.folder / "data-link.md"));
    EXPECT_FALSE(testing::names_in(fixture.folder / "sessions").contains("other.md"));
}

TEST(ExportChat, RefusalsAndFailuresSayWhy) {
    struct Case {
        std::string typed;
        std::string status;  // with {} for HOME
        StatusKind kind;
    };
    // A missing folder is reported with the full name that would have been written: the format
    // adds .md, and a trailing slash treats the path as a folder and uses the title-derived name.
    const std::vector<Case> cases = {
        {"/export md ~/nowhere/notes", "Could not write {}/nowhere/notes.md: the folder does not exist.",
         StatusKind::Problem},
        {"/export ~/later/", "Could not write {}/later/Plan_ ver 2 _ draft.md: the folder does not exist.",
         StatusKind::Problem},
    };
    for (const Case& c : cases) {
        ExportFixture fixture;
        App app = fixture.build_with_chat();
        type(app, c.typed);
        std::string expected = c.status;
        expected.replace(expected.find("{}"), 2, fixture.folder.path());
        EXPECT_EQ(status_text(app), expected) << c.typed;
        EXPECT_EQ(app.status->kind, c.kind);
    }
}

TEST(ExportChat, ARunThatIsNotLiveWritesNothing) {
    ExportFixture fixture;
    App app = fixture.build_with_chat(false);
    // The bare /export and /exportall open forms instead of writing, so Enter presses their Save
    // button to reach the same refusal.
    for (const char* typed : {"/export md ~/notes", "/export", "/exportall"}) {
        type(app, typed);
        if (app.overlay.open()) press(app, "Enter");  // the forms open on their Save button
        EXPECT_EQ(status_text(app), "Files are only written in a live session, not in a screenshot or sample-data run.")
            << typed;
        EXPECT_EQ(app.status->kind, StatusKind::Notice);
    }
    // The fixture folder has no entries at all, so the refused run made nothing there.
    EXPECT_EQ(testing::names_in(fixture.folder.path()), std::set<std::string>{});
}

TEST(ExportChat, NothingToExportAndAChatNoLongerOpen) {
    ExportFixture fixture;
    // build() gives a chat with no messages, which is refused with a Notice before any file is
    // made.
    App app = fixture.build();
    type(app, "/export md ~/notes");
    EXPECT_EQ(status_text(app), "Nothing to export yet.");
    EXPECT_EQ(app.status->kind, StatusKind::Notice);
    // A tab id past the current one by 100 matches no open chat, which is a Problem rather than a
    // Notice.
    export_chat(app, app.current().tab_id + 100, ExportFormat::Markdown, std::nullopt);
    EXPECT_EQ(status_text(app), "That chat is no longer open.");
    EXPECT_EQ(app.status->kind, StatusKind::Problem);
    EXPECT_FALSE(testing::names_in(fixture.folder.path()).contains("notes.md"));
}

}  // namespace
}  // namespace kelvo
