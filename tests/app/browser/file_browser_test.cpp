// The file browser's state and keys, on real folders made by each test.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "app/browser/file_browser.h"
#include "support/temp_folder.h"

namespace kelvo {
namespace {

using testing::TempFolder;

KeyEvent key(KeyKind kind) { return KeyEvent::named(kind); }
KeyEvent ch(char32_t c) { return KeyEvent::character(c); }

// The names listed, in order.
std::vector<std::string> listed(const FileBrowser& browser) {
    std::vector<std::string> out;
    // listed_entries gives indexes into entries for the rows now shown, after the filter and the
    // hidden setting. They are mapped to names so tests compare plain lists.
    for (int index : listed_entries(browser)) out.push_back(browser.entries[static_cast<std::size_t>(index)].name);
    return out;
}

std::string highlighted(const FileBrowser& browser) {
    const BrowserEntry* entry = highlighted_entry(browser);
    // "(none)" when nothing is highlighted, so a failed check prints a readable value.
    return entry ? entry->name : "(none)";
}

// home is passed through to browser_key. The go-to tests pass the fixture's folder so that "~"
// resolves there.
BrowserOutcome press(FileBrowser& browser, const KeyEvent& pressed, std::optional<std::string> home = std::nullopt) {
    return browser_key(browser, pressed, home);
}

void type(FileBrowser& browser, std::string_view text) {
    // The cast through unsigned char keeps bytes of 0x80 and above from turning negative. Each
    // byte becomes its own character, so ASCII text types as written.
    for (char c : text) press(browser, ch(static_cast<unsigned char>(c)));
}

class FileBrowserKeys : public ::testing::Test {
protected:
    TempFolder folder;
    // The layout is a folder b holding a folder inner and deep.txt, plus A.txt, c.md and .hidden
    // at the top.
    void SetUp() override {
        ::mkdir((folder / "b").c_str(), 0700);
        ::mkdir((folder / "b/inner").c_str(), 0700);
        testing::write_file(folder / "b/deep.txt", "deep");
        testing::write_file(folder / "A.txt", "a");
        testing::write_file(folder / "c.md", "c");
        testing::write_file(folder / ".hidden", "h");
    }
    FileBrowser open(BrowseMode mode = BrowseMode::Attach) { return make_file_browser(mode, folder.path()); }
};

TEST_F(FileBrowserKeys, OpeningListsTheFolderAndHighlightsItsFirstEntry) {
    const FileBrowser browser = open();
    EXPECT_EQ(browser.folder, folder.path());
    // Folders come before files, and .hidden stays out until Tab. The highlight starts on the
    // first entry after "..".
    EXPECT_EQ(listed(browser), (std::vector<std::string>{"..", "b", "A.txt", "c.md"}));
    EXPECT_EQ(highlighted(browser), "b");
    EXPECT_EQ(browser.page, 10);
    EXPECT_FALSE(browser.message);

    // A start that is no folder, or cannot be resolved, opens at the root, without "..".
    for (const std::string& start : {folder / "A.txt", folder / "missing", std::string()}) {
        const FileBrowser root = make_file_browser(BrowseMode::Import, start);
        EXPECT_EQ(root.folder, "/") << start;
        // At least two rows, so front() and the highlight at 1 refer to real entries.
        ASSERT_GE(listed(root).size(), 2u);
        EXPECT_NE(listed(root).front(), "..");
        EXPECT_EQ(root.highlight, 1);
    }
}

TEST_F(FileBrowserKeys, HiddenNamesShowOnlyAfterTab) {
    TempFolder only_hidden;
    testing::write_file(only_hidden / ".hidden", "");
    FileBrowser browser = make_file_browser(BrowseMode::Import, only_hidden.path());
    // With only a hidden file, ".." is the sole row and the highlight can only be 0.
    EXPECT_EQ(listed(browser), std::vector<std::string>{".."});
    EXPECT_EQ(browser.highlight, 0);
    press(browser, key(KeyKind::Tab));
    EXPECT_EQ(listed(browser), (std::vector<std::string>{"..", ".hidden"}));
    press(browser, key(KeyKind::End));
    // End moved the highlight to .hidden at index 1. Hiding it again leaves one row, so the
    // highlight is pulled back to 0.
    press(browser, key(KeyKind::Tab));
    EXPECT_EQ(browser.highlight, 0);  // limited to what is listed again
}

TEST_F(FileBrowserKeys, TypingNarrowsWithoutRegardToCase) {
    TempFolder names;
    testing::write_file(names / "Notes.TXT", "");
    testing::write_file(names / "readme.md", "");
    FileBrowser browser = make_file_browser(BrowseMode::Import, names.path());
    // "xt" matches Notes.TXT whatever the case and misses readme.md. ".." stays listed under any
    // filter, and the highlight moves to the first match.
    type(browser, "xt");
    EXPECT_EQ(browser.filter, "xt");
    EXPECT_EQ(listed(browser), (std::vector<std::string>{"..", "Notes.TXT"}));
    EXPECT_EQ(highlighted(browser), "Notes.TXT");
    type(browser, "q");
    EXPECT_EQ(listed(browser), std::vector<std::string>{".."});
    press(browser, key(KeyKind::Backspace));
    EXPECT_EQ(browser.filter, "xt");
    // Esc empties the filter first and closes only when there is none.
    EXPECT_TRUE(std::holds_alternative<BrowserStays>(press(browser, key(KeyKind::Esc))));
    EXPECT_EQ(browser.filter, "");
    EXPECT_TRUE(std::holds_alternative<BrowserCloses>(press(browser, key(KeyKind::Esc))));

    // A paste is cleaned, put on one line and trimmed; Ctrl-U empties the filter.
    press(browser, KeyEvent::paste("  RE\x1b[31mAD\nme \n"));
    EXPECT_EQ(browser.filter, "READ me");
    press(browser, KeyEvent::ctrl('u'));
    EXPECT_EQ(browser.filter, "");
    // In the other modes a space is typed into the filter.
    press(browser, ch(U' '));
    EXPECT_EQ(browser.filter, " ");
    // Backspace takes a whole character off.
    press(browser, ch(U'é'));
    press(browser, key(KeyKind::Backspace));
    EXPECT_EQ(browser.filter, " ");
}

TEST_F(FileBrowserKeys, MovingKeysStayInsideTheList) {
    FileBrowser browser = open();
    struct Step {
        KeyEvent pressed;
        std::string expected;
    };
    // The four rows are "..", b, A.txt and c.md. Up at the top and Down at the bottom stay put,
    // and with a page of 10 the page keys stop at the ends.
    const std::vector<Step> steps = {
        {key(KeyKind::Up), ".."},     {key(KeyKind::Up), ".."},       {key(KeyKind::End), "c.md"},
        {key(KeyKind::Down), "c.md"}, {key(KeyKind::Home), ".."},     {key(KeyKind::PageDown), "c.md"},
        {key(KeyKind::PageUp), ".."},
    };
    for (const Step& step : steps) {
        press(browser, step.pressed);
        EXPECT_EQ(highlighted(browser), step.expected) << key_name(step.pressed);
    }
    // With a page of 2 rows the page keys move by one.
    browser.page = 2;
    // From "..", that one row lands on b.
    press(browser, key(KeyKind::PageDown));
    EXPECT_EQ(highlighted(browser), "b");
}

TEST_F(FileBrowserKeys, EnteringAndLeavingFolders) {
    FileBrowser browser = open(BrowseMode::Import);
    // The highlight starts on b, so Enter goes in. Inside, the folder inner is highlighted ahead
    // of deep.txt.
    press(browser, key(KeyKind::Enter));  // on b
    EXPECT_EQ(browser.folder, folder / "b");
    EXPECT_EQ(highlighted(browser), "inner");
    press(browser, key(KeyKind::Right));  // on inner
    EXPECT_EQ(browser.folder, folder / "b/inner");
    EXPECT_EQ(listed(browser), std::vector<std::string>{".."});
    // Backspace with an empty filter goes up, highlighting the folder left.
    press(browser, key(KeyKind::Backspace));
    EXPECT_EQ(browser.folder, folder / "b");
    EXPECT_EQ(highlighted(browser), "inner");
    press(browser, key(KeyKind::Left));
    EXPECT_EQ(browser.folder, folder.path());
    EXPECT_EQ(highlighted(browser), "b");
    press(browser, key(KeyKind::Home));
    press(browser, key(KeyKind::Right));  // on ".."
    // Right on ".." goes up too, here past the fixture's folder to its parent.
    EXPECT_EQ(browser.folder, std::filesystem::path(folder.path()).parent_path().string());
    // Right on a file does nothing.
    FileBrowser other = open(BrowseMode::Import);
    press(other, key(KeyKind::End));
    // End highlights c.md, a file, so Right stays and the folder is unchanged.
    EXPECT_TRUE(std::holds_alternative<BrowserStays>(press(other, key(KeyKind::Right))));
    EXPECT_EQ(other.folder, folder.path());
}

TEST_F(FileBrowserKeys, AFilterTypedToFindAFolderIsGoneInsideIt) {
    FileBrowser browser = open(BrowseMode::Import);
    // Only b contains the letter b, so it is highlighted. Entering it clears the filter, and b's
    // whole listing shows.
    press(browser, ch(U'b'));
    EXPECT_EQ(highlighted(browser), "b");
    press(browser, key(KeyKind::Enter));
    EXPECT_EQ(browser.filter, "");
    EXPECT_EQ(listed(browser), (std::vector<std::string>{"..", "inner", "deep.txt"}));
}

TEST_F(FileBrowserKeys, MarkedFilesAreChosenInPathOrderAcrossFolders) {
    FileBrowser browser = open();
    press(browser, key(KeyKind::Down));  // A.txt
    // In Attach mode Space marks a file and moves down one row.
    press(browser, ch(U' '));            // marks it and moves down
    EXPECT_EQ(highlighted(browser), "c.md");
    press(browser, ch(U' '));
    // On the last row the mark is made but the highlight stays.
    EXPECT_EQ(highlighted(browser), "c.md");  // not past the last
    press(browser, key(KeyKind::Home));
    press(browser, key(KeyKind::Down));
    // Space on a folder marks nothing and does not move, so the count stays at 2.
    press(browser, ch(U' '));  // a folder: nothing
    EXPECT_EQ(highlighted(browser), "b");
    EXPECT_EQ(browser.marked.size(), 2u);
    // Enter on a folder goes in even with files marked, and the marks stay.
    press(browser, key(KeyKind::Enter));  // into b
    press(browser, key(KeyKind::End));
    press(browser, ch(U' '));  // deep.txt
    const BrowserOutcome outcome = press(browser, key(KeyKind::Enter));
    // Enter with marks chooses every marked file, sorted by path rather than by when each was
    // marked: deep.txt was marked last but comes second.
    ASSERT_TRUE(std::holds_alternative<BrowserChoseFiles>(outcome));
    EXPECT_EQ(std::get<BrowserChoseFiles>(outcome).paths,
              (std::vector<std::string>{folder / "A.txt", folder / "b/deep.txt", folder / "c.md"}));

    // Space again unmarks; with nothing marked Enter takes the highlighted file.
    FileBrowser single = open();
    press(single, key(KeyKind::End));
    press(single, ch(U' '));
    // The highlight stays on the last row, so the second Space acts on c.md again and unmarks it.
    press(single, ch(U' '));
    EXPECT_TRUE(single.marked.empty());
    const BrowserOutcome one = press(single, key(KeyKind::Enter));
    ASSERT_TRUE(std::holds_alternative<BrowserChoseFiles>(one));
    EXPECT_EQ(std::get<BrowserChoseFiles>(one).paths, std::vector<std::string>{folder / "c.md"});
}

TEST_F(FileBrowserKeys, ChoosingAFolderRefusesFilesAndUsesTheFolderOnCtrlS) {
    FileBrowser browser = open(BrowseMode::ChooseFolder);
    press(browser, key(KeyKind::End));
    // In ChooseFolder mode, Enter on a file stays and sets a message pointing to Ctrl-S.
    EXPECT_TRUE(std::holds_alternative<BrowserStays>(press(browser, key(KeyKind::Enter))));
    EXPECT_EQ(browser.message, "This list is for choosing a folder: press Ctrl-S to use the folder you are in.");
    // Any key clears the message.
    press(browser, key(KeyKind::Up));
    EXPECT_FALSE(browser.message);
    // Ctrl-S chooses the folder the browser is in, not the highlighted entry.
    const BrowserOutcome used = press(browser, KeyEvent::ctrl('s'));
    ASSERT_TRUE(std::holds_alternative<BrowserUsesFolder>(used));
    EXPECT_EQ(std::get<BrowserUsesFolder>(used).folder, folder.path());
    // Ctrl-S means nothing in the other modes; Ctrl-C closes in every mode.
    FileBrowser attach = open(BrowseMode::Attach);
    EXPECT_TRUE(std::holds_alternative<BrowserStays>(press(attach, KeyEvent::ctrl('s'))));
    EXPECT_TRUE(std::holds_alternative<BrowserCloses>(press(attach, KeyEvent::ctrl('c'))));
}

TEST_F(FileBrowserKeys, TheGoToLine) {
    struct Case {
        BrowseMode mode;
        std::string typed;  // after the folder and "/" that the line starts with, or replacing them
        bool replace = false;
        std::string folder_after;              // empty: unchanged
        std::optional<std::string> chosen;     // the one file chosen
        std::optional<std::string> message;
    };
    const std::string base = folder.path();
    // Each case types after base + "/", or after Ctrl-U has cleared the line when replace is set.
    // A folder moves the browser there and stays, and a file is chosen. A missing name sets a
    // message. ChooseFolder refuses a file, and a folder there only moves the browser, so Ctrl-S
    // is still needed.
    const std::vector<Case> cases = {
        {BrowseMode::Import, "b", false, base + "/b", std::nullopt, std::nullopt},
        {BrowseMode::Import, "c.md", false, "", base + "/c.md", std::nullopt},
        {BrowseMode::Import, "~/c.md", true, "", base + "/c.md", std::nullopt},
        {BrowseMode::Attach, "~/b", true, base + "/b", std::nullopt, std::nullopt},
        {BrowseMode::Import, "nope", false, "", std::nullopt, base + "/nope is not a file or a folder."},
        {BrowseMode::ChooseFolder, "c.md", false, "", std::nullopt, base + "/c.md is not a folder."},
        {BrowseMode::ChooseFolder, "/", true, "/", std::nullopt, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        FileBrowser browser = open(c.mode);
        press(browser, KeyEvent::ctrl('g'));
        // Ctrl-G opens the go-to line holding the current folder and a slash.
        ASSERT_TRUE(browser.go_to);
        EXPECT_EQ(browser.go_to->text(), base + "/");
        // The cursor sits at the end: for a base of 12 characters, offset 13, just past the slash.
        EXPECT_EQ(browser.go_to->cursor_offset(), base.size() + 1);
        if (c.replace) press(browser, KeyEvent::ctrl('u'));
        press(browser, KeyEvent::paste(c.typed));
        // Passing base as home makes "~/c.md" resolve to the fixture's c.md.
        const BrowserOutcome outcome = press(browser, key(KeyKind::Enter), base);
        EXPECT_FALSE(browser.go_to);
        EXPECT_EQ(browser.folder, c.folder_after.empty() ? base : c.folder_after);
        if (c.chosen) {
            ASSERT_TRUE(std::holds_alternative<BrowserChoseFiles>(outcome));
            EXPECT_EQ(std::get<BrowserChoseFiles>(outcome).paths, std::vector<std::string>{*c.chosen});
        } else {
            EXPECT_TRUE(std::holds_alternative<BrowserStays>(outcome));
        }
        EXPECT_EQ(browser.message, c.message);
    }
    // Esc closes only the line; the filter is untouched by what is typed there.
    FileBrowser browser = open();
    press(browser, KeyEvent::ctrl('g'));
    type(browser, "zz");
    EXPECT_TRUE(std::holds_alternative<BrowserStays>(press(browser, key(KeyKind::Esc))));
    EXPECT_FALSE(browser.go_to);
    EXPECT_EQ(browser.filter, "");
    // At the root the line holds one slash.
    FileBrowser root = make_file_browser(BrowseMode::Import, "/");
    press(root, KeyEvent::ctrl('g'));
    // At the root the folder is "/" already, so no second slash is added.
    EXPECT_EQ(root.go_to->text(), "/");
}

TEST_F(FileBrowserKeys, FoldersThatCannotBeEnteredSaySo) {
    ::symlink("loop", (folder / "loop").c_str());
    FileBrowser browser = open(BrowseMode::Import);
    press(browser, KeyEvent::ctrl('g'));
    press(browser, KeyEvent::paste("loop/x"));
    press(browser, key(KeyKind::Enter));
    EXPECT_EQ(browser.message, folder / "loop/x is not a file or a folder.");
    // The link case runs before the skip because it holds for root as well. Root ignores the
    // mode-0 folder below.
    if (::geteuid() == 0) GTEST_SKIP() << "root enters every folder";
    ::mkdir((folder / "closed").c_str(), 0700);
    ::chmod((folder / "closed").c_str(), 0);
    FileBrowser refused = open(BrowseMode::Import);
    press(refused, key(KeyKind::Down));
    // Folders sort before files; the assert checks that Down from b reaches closed before Enter is
    // pressed.
    ASSERT_EQ(highlighted(refused), "closed");
    press(refused, key(KeyKind::Enter));
    // The failed entry keeps the browser where it was and names the folder in the message.
    EXPECT_EQ(refused.folder, folder.path());
    EXPECT_EQ(refused.message, "Cannot open " + (folder / "closed") + ": permission denied.");
    // Opened at an unreadable folder directly, the browser lists ".." and says why.
    FileBrowser inside = make_file_browser(BrowseMode::Import, folder / "closed");
    EXPECT_EQ(listed(inside), std::vector<std::string>{".."});
    EXPECT_EQ(inside.message, "Cannot read this folder: permission denied.");
}

TEST_F(FileBrowserKeys, AClickHighlightsThenOpens) {
    FileBrowser browser = open(BrowseMode::Import);
    // Row 3 is c.md, after "..", b and A.txt. The first click only highlights it, a second click
    // on the highlighted row chooses it, and a row past the four listed does nothing.
    browser_click(browser, 3, std::nullopt);
    EXPECT_EQ(highlighted(browser), "c.md");
    const BrowserOutcome outcome = browser_click(browser, 3, std::nullopt);
    ASSERT_TRUE(std::holds_alternative<BrowserChoseFiles>(outcome));
    EXPECT_TRUE(std::holds_alternative<BrowserStays>(browser_click(browser, 9, std::nullopt)));
}

TEST(FolderToStartAt, TheFieldsFolderOrItsNearestParent) {
    TempFolder folder;
    ::mkdir((folder / "a").c_str(), 0700);
    // An existing folder is its own start. A path under folders that do not exist starts at its
    // nearest existing parent, and an empty path takes the fallback.
    EXPECT_EQ(folder_to_start_at(folder / "a", "/fallback"), folder / "a");
    EXPECT_EQ(folder_to_start_at(folder / "a/new/deeper/file.txt", "/fallback"), folder / "a");
    EXPECT_EQ(folder_to_start_at("", "/fallback"), "/fallback");
}

}  // namespace
}  // namespace kelvo
