// The file browser inside the application: who opens it, where it starts, and what its choices do.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include "app/browser/browser_actions.h"
#include "app/forms/app_forms.h"
#include "app/app_fixture.h"
#include "store/chat_file.h"
#include "support/scoped_home.h"

namespace kelvo {
namespace {

using testing::AppFixture;
using testing::press;
using testing::status_text;

// Members initialize in declaration order, so the ScopedHome over the fixture's folder exists
// before build() makes the App. The body then makes docs with two files and sets last_folder,
// which is where every browser opened here starts.
struct BrowserFixture : AppFixture {
    testing::ScopedHome home{folder.path()};
    App app = build();
    BrowserFixture() {
        ::mkdir((folder / "docs").c_str(), 0700);
        testing::write_file(folder / "docs/a.md", "alpha\n");
        // Two lines, so the attachment test can tell b.md from a.md by its text.
        testing::write_file(folder / "docs/b.md", "beta\nbeta\n");
        app.last_folder = folder / "docs";
    }
    // Null when the overlay is anything else or closed, which is how the tests check whether the
    // browser is open.
    FileBrowser* browser() { return app.overlay.as<FileBrowser>(); }
};

// Six ways in: a on the chat page, Ctrl-F while editing, /attach with or without trailing spaces
// (\s is a space in the key text), /import, and i on the sessions page.
TEST(BrowserActions, TheKeysAndCommandsThatOpenIt) {
    struct Case {
        Page page;
        std::string keys;
        BrowseMode mode;
    };
    const std::vector<Case> cases = {
        {Page::Chat, "a", BrowseMode::Attach},
        {Page::Chat, "Enter C-f", BrowseMode::Attach},
        {Page::Chat, "Enter text:/attach Enter", BrowseMode::Attach},
        {Page::Chat, "Enter text:/attach\\s\\s Enter", BrowseMode::Attach},
        {Page::Chat, "Enter text:/import Enter", BrowseMode::Import},
        {Page::Sessions, "i", BrowseMode::Import},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.keys);
        // A fresh fixture per case, so no browser or editing state carries over from one case to
        // the next.
        BrowserFixture fixture;
        fixture.app.pages.shown = c.page;
        press(fixture.app, c.keys);
        ASSERT_NE(fixture.browser(), nullptr) << status_text(fixture.app);
        EXPECT_EQ(fixture.browser()->mode, c.mode);
        EXPECT_EQ(fixture.browser()->folder, fixture.folder / "docs");  // the last used folder
        // Opening the browser leaves editing, even in the cases that began editing with Enter.
        EXPECT_FALSE(fixture.app.pages.chat.editing);
    }
}

TEST(BrowserActions, TenAttachedFilesRefuseTheBrowser) {
    BrowserFixture fixture;
    // Only the count matters: ten attachments, whatever they hold, refuse the browser.
    for (int i = 0; i < 10; ++i) fixture.app.current().attachments.push_back(Attachment{"f", "x"});
    press(fixture.app, "a");
    EXPECT_EQ(fixture.browser(), nullptr);
    EXPECT_EQ(status_text(fixture.app),
              "10 files are attached already; send the message first (Ctrl-X removes the last one).");
}

TEST(BrowserActions, AttachingMarkedFilesFromTheBrowser) {
    BrowserFixture fixture;
    // The browser opens on a.md, the first entry after "..". Each Space marks the highlighted file
    // and moves down, so both files are marked, and Enter attaches them, closes the browser and
    // starts editing.
    press(fixture.app, "a Space Space Enter");
    EXPECT_EQ(fixture.browser(), nullptr);
    EXPECT_EQ(status_text(fixture.app), "Attached 2 files. They go with your next message.");
    EXPECT_TRUE(fixture.app.pages.chat.editing);
    ASSERT_EQ(fixture.app.current().attachments.size(), 2u);
    // The files arrive in path order, so index 1 is b.md with both its lines.
    EXPECT_EQ(fixture.app.current().attachments[1].text, "beta\nbeta\n");

    // /attach with a name attaches at once, without the browser.
    fixture.app.pages.chat.editing = false;
    press(fixture.app, "Enter text:/attach\\s" + fixture.folder.path() + "/docs/a.md Enter");
    // "alpha\n" counts as 1 line in the status.
    EXPECT_EQ(status_text(fixture.app), "Attached a.md (1 lines). It goes with your next message.");
    EXPECT_EQ(fixture.app.current().attachments.size(), 3u);
}

TEST(BrowserActions, ClosingAndChoosingRememberTheFolder) {
    BrowserFixture fixture;
    // Left goes up from docs, and Esc with no filter closes. The folder the browser closed in
    // becomes last_folder, and no status is set.
    press(fixture.app, "a Left Esc");
    EXPECT_EQ(fixture.browser(), nullptr);
    EXPECT_EQ(fixture.app.last_folder, fixture.folder.path());
    EXPECT_EQ(status_text(fixture.app), "");
    // The browser reopens in the fixture's folder, the typed filter narrows it to docs, Enter goes
    // in and Ctrl-C closes. last_folder follows, so Ctrl-C records the folder as Esc does.
    press(fixture.app, "2 i text:docs Enter C-c");  // into docs, then closed
    EXPECT_EQ(fixture.app.last_folder, fixture.folder / "docs");
}

TEST(BrowserActions, ImportingAChatFileChosenInTheBrowser) {
    BrowserFixture fixture;
    Chat chat = new_chat("2026-01-01T00:00:00");
    chat.title = "From a file";
    push(chat, Role::User, "hello", "2026-01-01T00:00:01");
    testing::write_file(fixture.folder / "docs/saved.json", write_chat(chat));
    fixture.app.pages.shown = Page::Sessions;
    press(fixture.app, "i text:saved Enter");
    EXPECT_EQ(fixture.browser(), nullptr);
    // rfind at position 0 checks only the start of the status.
    EXPECT_EQ(status_text(fixture.app).rfind("Imported \"From a file\" (1 messages)", 0), 0u) << status_text(fixture.app);

    // Any other text file goes to the load menu.
    fixture.app.pages.chat.editing = false;
    // a.md is not a chat file, so choosing it opens a menu named after the file instead of
    // importing.
    press(fixture.app, "2 i text:a.md Enter");
    ASSERT_NE(fixture.app.overlay.as<MenuOverlay>(), nullptr);
    EXPECT_EQ(fixture.app.overlay.as<MenuOverlay>()->title, "Load a.md");
}

TEST(BrowserActions, ChoosingAFolderForAFormField) {
    BrowserFixture fixture;
    push(fixture.app.current().chat, Role::User, "hello", "2026-01-01T00:00:01");
    press(fixture.app, "x");
    ASSERT_NE(fixture.app.overlay.as<FormOverlay>(), nullptr);
    // The field names docs (the last folder): the browser starts there.
    press(fixture.app, "C-b");
    ASSERT_NE(fixture.browser(), nullptr);
    EXPECT_EQ(fixture.browser()->mode, BrowseMode::ChooseFolder);
    EXPECT_EQ(fixture.browser()->folder, fixture.folder / "docs");
    // Esc (no filter) brings the form back unchanged.
    press(fixture.app, "Left Esc");
    ASSERT_NE(fixture.app.overlay.as<FormOverlay>(), nullptr);
    EXPECT_EQ(fixture.app.overlay.as<FormOverlay>()->form.text("folder"), fixture.folder / "docs");
    // Ctrl-S puts the folder in.
    press(fixture.app, "C-b Left C-s");
    ASSERT_NE(fixture.app.overlay.as<FormOverlay>(), nullptr);
    EXPECT_EQ(fixture.app.overlay.as<FormOverlay>()->form.text("folder"), fixture.folder.path());
    EXPECT_EQ(fixture.app.last_folder, fixture.folder.path());
}

TEST(BrowserActions, TheCodeFileKeepsItsNameInTheChosenFolder) {
    struct Case {
        std::string field;
        std::string expected_name;
    };
    const std::vector<Case> cases = {
        {"/somewhere/run.sh  ", "run.sh"},
        {"", "code.txt"},
        {"/", "code.txt"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.field);
        BrowserFixture fixture;
        push(fixture.app.current().chat, Role::Assistant, "```sh\nls\n```", "2026-01-01T00:00:01");
        open_save_code_form(fixture.app, 0);
        FormOverlay* form = fixture.app.overlay.as<FormOverlay>();
        ASSERT_NE(form, nullptr);
        form->form.field("path")->editor.set_text(c.field);
        press(fixture.app, "C-b");
        ASSERT_NE(fixture.browser(), nullptr);
        // A path in a folder that does not exist starts at its nearest parent, else the default.
        EXPECT_EQ(fixture.browser()->folder, c.field == "/" ? "/" : c.field.empty() ? fixture.folder / "docs" : "/");
        // The folder is set directly, so Ctrl-S always uses docs and only the file name differs by
        // case. Trailing spaces are dropped, and a field with no name gets code.txt.
        fixture.browser()->folder = fixture.folder / "docs";
        press(fixture.app, "C-s");
        ASSERT_NE(fixture.app.overlay.as<FormOverlay>(), nullptr);
        EXPECT_EQ(fixture.app.overlay.as<FormOverlay>()->form.text("path"), fixture.folder / ("docs/" + c.expected_name));
    }
}

TEST(BrowserActions, HelpWheelAndTypingInTheBrowser) {
    BrowserFixture fixture;
    press(fixture.app, "a F1");
    ASSERT_NE(fixture.app.overlay.as<HelpOverlay>(), nullptr);
    // F1 opens help over the browser with the browser's own context, and Esc closes only the help.
    EXPECT_EQ(fixture.app.overlay.as<HelpOverlay>()->context, HelpContext{HelpLayer::FileBrowser});
    press(fixture.app, "Esc");
    ASSERT_NE(fixture.browser(), nullptr);
    fixture.app.stored.screen.mouse = true;
    // With the mouse on, the wheel moves the highlight from a.md to b.md, index 2, the last of the
    // three rows.
    handle_key(fixture.app, KeyEvent::mouse(MouseAction::WheelDown, 1, 1));
    EXPECT_EQ(fixture.browser()->highlight, 2);
    // Names typed to narrow the list are not logged.
    press(fixture.app, "x");
    // The log keeps the kind "char", not the letter, so filter text stays out of key_log.
    EXPECT_EQ(fixture.app.loop.key_log.back(), "char");
}

}  // namespace
}  // namespace kelvo
