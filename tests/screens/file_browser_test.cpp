// The file browser's box as drawn: its rows, the entries with marks and sizes, cleaned names,
// scrolling, the notes under the list and the go-to line.
#include <gtest/gtest.h>

#include "screens/file_browser.h"
#include "screens/frame_fixture.h"
#include "ui/look.h"

namespace kelvo {
namespace {

using testing::plain_rows;

// One look index is used both for drawing and for style_for, so the expected styles match what was
// drawn.
constexpr int kLook = 0;

// Folders have size 0. In file_entry an empty shown text means the shown name is the name itself.
BrowserEntry folder_entry(const std::string& name) { return BrowserEntry{name, name, 0, true}; }
BrowserEntry file_entry(const std::string& name, std::uint64_t size, const std::string& shown = "") {
    return BrowserEntry{name, shown.empty() ? name : shown, size, false};
}

// In a 100 x 32 window the box is 94 x 30 at column 3, row 1: texts run from column 5 to 94.
struct Drawn {
    // draw replaces this screen with one of the requested size.
    Screen screen{100, 32};
    std::vector<ClickTarget> targets;
    std::optional<CursorPos> cursor;
    std::vector<std::string> rows;
};

// prepare_file_browser runs first and updates the browser; the tests read page, top and a limited
// highlight from it afterwards. The cursor is returned only when the go-to line is open.
Drawn draw(FileBrowser& browser, int width = 100, int height = 32) {
    Drawn drawn;
    drawn.screen = Screen(width, height);
    prepare_file_browser(browser, width, height);
    drawn.cursor = draw_file_browser(drawn.screen, browser, kLook, GlyphSet::ascii(), drawn.targets);
    drawn.rows = plain_rows(drawn.screen);
    return drawn;
}

// Six entries, with the highlight on a.txt; marked holds full paths, so a.txt is marked as
// "/home/u/a.txt".
FileBrowser sample() {
    FileBrowser browser;
    browser.mode = BrowseMode::Attach;
    browser.folder = "/home/u";
    browser.entries = {folder_entry(".."),          folder_entry("docs"),           file_entry("a.txt", 9999),
                       file_entry("b.bin", 10000), file_entry("c.big", 10000000),
                       file_entry("bad\n\x1b[1m", 12, "bad??[1m")};
    browser.highlight = 2;
    browser.marked = {"/home/u/a.txt"};
    return browser;
}

// Returns columns from up to but not including to; at() throws if the row does not exist.
std::string cell_text(const Drawn& drawn, int row, int from, int to) {
    return drawn.rows.at(static_cast<std::size_t>(row)).substr(static_cast<std::size_t>(from),
                                                               static_cast<std::size_t>(to - from));
}

// The text on the row from the column on, as long as the expected text.
std::string text_at(const Drawn& drawn, int row, int column, const std::string& expected) {
    return drawn.rows.at(static_cast<std::size_t>(row)).substr(static_cast<std::size_t>(column), expected.size());
}

// The box's left border is at column 3 and its right border at column 96. The list starts on row
// 5, with '>' marking the highlight and '+' a marked entry. Sizes end at column 94: 9999 stays in
// bytes, while 10000 and 10000000 show as 10 KB and 10 MB.
TEST(FileBrowserDrawing, TheRowsOfTheBox) {
    FileBrowser browser = sample();
    const Drawn drawn = draw(browser);
    // 32 title characters, 61 dashes and the corner make the 94-column top edge.
    EXPECT_EQ(drawn.rows[1].substr(3), "+- Attach files to your message " + std::string(61, '-') + "+");
    EXPECT_EQ(drawn.rows[2], "   | /home/u" + std::string(84, ' ') + "|");
    EXPECT_EQ(text_at(drawn, 3, 5, "Space marks files; Enter attaches the marked ones, or the highlighted one."),
              "Space marks files; Enter attaches the marked ones, or the highlighted one.");
    EXPECT_EQ(cell_text(drawn, 4, 5, 95), std::string(90, '-'));
    const std::vector<std::string> list = {
        "   ../", "   docs/", ">+ a.txt", "   b.bin", "   c.big", "   bad??[1m",
    };
    const std::vector<std::string> sizes = {"", "", "9999 B", "10 KB", "10 MB", "12 B"};
    for (std::size_t i = 0; i < list.size(); ++i) {
        const int row = 5 + static_cast<int>(i);
        EXPECT_EQ(cell_text(drawn, row, 5, 5 + static_cast<int>(list[i].size())), list[i]) << i;
        EXPECT_EQ(cell_text(drawn, row, 95 - static_cast<int>(sizes[i].size()), 95), sizes[i]) << i;
    }
    const std::string hints = "Enter open/attach  Space mark  Tab hidden  Ctrl-G path  Esc cancel";
    // Row 29 is the last row inside the box: the hints are padded out to the right border at
    // column 96.
    EXPECT_EQ(drawn.rows[29].substr(5), hints + std::string(static_cast<std::size_t>(91 - hints.size()), ' ') + "|");
    EXPECT_FALSE(drawn.cursor);
    // The 30-row box, less 6 rows of frame and headers, leaves 24 list rows.
    EXPECT_EQ(browser.page, 24);
}

// The highlighted row is styled across to column 94, its size included. Folder names use Accent,
// files Normal, sizes Dim and the path Heading, each on the dialog background.
TEST(FileBrowserDrawing, RolesOfTheRows) {
    FileBrowser browser = sample();
    const Drawn drawn = draw(browser);
    const Style selected = style_for(kLook, StyleRole::MenuSelected);
    const auto dialog = style_for(kLook, StyleRole::Dialog).bg;
    EXPECT_EQ(drawn.screen.at(5, 7).style, selected);
    EXPECT_EQ(drawn.screen.at(94, 7).style, selected);  // the whole row, sizes too
    EXPECT_EQ(drawn.screen.at(8, 6).style, style_for(kLook, StyleRole::Accent).with_bg(dialog));
    EXPECT_EQ(drawn.screen.at(8, 8).style, style_for(kLook, StyleRole::Normal).with_bg(dialog));
    EXPECT_EQ(drawn.screen.at(94, 8).style, style_for(kLook, StyleRole::Dim).with_bg(dialog));
    EXPECT_EQ(drawn.screen.at(5, 2).style, style_for(kLook, StyleRole::Heading).with_bg(dialog));
}

// Every shown entry gets one click target, at column 5 on row 5 + its position.
TEST(FileBrowserDrawing, EachShownRowCanBeClicked) {
    FileBrowser browser = sample();
    const Drawn drawn = draw(browser);
    int rows = 0;
    for (const ClickTarget& target : drawn.targets) {
        if (const auto* entry = std::get_if<ClickBrowserEntry>(&target.action)) {
            EXPECT_EQ(target.row, 5 + entry->position);
            EXPECT_EQ(target.column, 5);
            ++rows;
        }
    }
    EXPECT_EQ(rows, 6);
}

// A filter that matches nothing still lists "..". With more set, the note on row 28 takes a list
// row, so page drops to 23. After that a message replaces the note, and an empty list shows
// "Nothing here matches." at column 7.
TEST(FileBrowserDrawing, FilterNothingListedAndTheNotesUnderTheList) {
    FileBrowser browser = sample();
    browser.filter = "zzz";
    browser.more = true;
    Drawn drawn = draw(browser);
    EXPECT_EQ(text_at(drawn, 3, 5, "Names containing \"zzz\"   (Esc clears)"), "Names containing \"zzz\"   (Esc clears)");
    // ".." is always listed.
    EXPECT_EQ(cell_text(drawn, 5, 5, 11), ">  ../");
    EXPECT_EQ(browser.page, 23);  // one row less for the note
    const std::string note = "This folder has more entries than are listed; type to narrow it.";
    EXPECT_EQ(text_at(drawn, 28, 5, note), note);

    browser.entries = {};
    browser.message = "Cannot read this folder: permission denied.";
    drawn = draw(browser);
    EXPECT_EQ(text_at(drawn, 5, 7, "Nothing here matches."), "Nothing here matches.");
    // The message wins over the note.
    EXPECT_EQ(text_at(drawn, 28, 5, *browser.message), *browser.message);
}

// 40 entries in 24 rows: highlight 30 gives top 7, so 30 - 7 = 23 puts it on the last list row,
// screen row 28. The arrows at column 94 show more above and below. A highlight of 99 is limited
// to 39, and top becomes 40 - 24 = 16.
TEST(FileBrowserDrawing, AListLongerThanTheBoxScrollsWithTheHighlight) {
    FileBrowser browser;
    browser.mode = BrowseMode::Import;
    browser.folder = "/";
    for (int i = 0; i < 40; ++i) browser.entries.push_back(file_entry("f" + std::to_string(100 + i), 1));
    browser.highlight = 30;
    Drawn drawn = draw(browser);
    EXPECT_EQ(browser.top, 7);  // the highlight on the last of 24 rows
    EXPECT_EQ(cell_text(drawn, 28, 5, 12), ">  f130");
    EXPECT_EQ(drawn.rows[5][94], '^');
    EXPECT_EQ(drawn.rows[28][94], 'v');
    browser.highlight = 99;  // past the end: limited to the last
    drawn = draw(browser);
    EXPECT_EQ(browser.highlight, 39);
    EXPECT_EQ(browser.top, 16);
    // With nothing below, column 94 holds the end of the last file's size, "1 B".
    EXPECT_EQ(drawn.rows[28][94], 'B');  // no down arrow: the size of the last file
}

// The path keeps its end: "~", 85 'p' and "/end" fill the 90 columns. Names start at column 8; the
// folder's name and its slash end at column 93, while the file's name stops at column 90 to leave
// room for its size.
TEST(FileBrowserDrawing, LongNamesAndPathsAreFitted) {
    FileBrowser browser;
    browser.mode = BrowseMode::ChooseFolder;
    browser.folder = "/" + std::string(120, 'p') + "/end";
    browser.entries = {folder_entry(".."), folder_entry(std::string(100, 'n')), file_entry(std::string(100, 'm'), 5)};
    Drawn drawn = draw(browser);
    // The path keeps its end in 90 columns.
    EXPECT_EQ(cell_text(drawn, 2, 5, 95), "~" + std::string(85, 'p') + "/end");
    // A folder's name with its slash in 90 - 5 columns; a file's leaves room for its size.
    EXPECT_EQ(cell_text(drawn, 6, 8, 93), std::string(84, 'n') + "~");
    EXPECT_EQ(cell_text(drawn, 7, 8, 90), std::string(81, 'm') + "~");
    const std::string hints = "Enter open  Ctrl-S use this folder  Left up  Ctrl-G path  Esc back";
    EXPECT_EQ(text_at(drawn, 29, 5, hints), hints);
}

// The go-to line takes row 3. The cursor sits after the text: column 5, plus 8 for "Go to:  ",
// plus 8 for "/home/u/", gives 21. A long text is cut from the left to fit columns 13 to 93, and
// the cursor follows its end to column 94.
TEST(FileBrowserDrawing, TheGoToLineAndItsCursor) {
    FileBrowser browser = sample();
    browser.go_to.emplace(EditorLines::Single);
    browser.go_to->set_text("/home/u/");
    Drawn drawn = draw(browser);
    EXPECT_EQ(text_at(drawn, 3, 5, "Go to:  /home/u/"), "Go to:  /home/u/");
    ASSERT_TRUE(drawn.cursor);
    EXPECT_EQ(*drawn.cursor, (CursorPos{21, 3}));
    // A long text keeps its end, and the cursor stays on its character.
    browser.go_to->set_text("/" + std::string(100, 'x') + "/tail");
    drawn = draw(browser);
    EXPECT_EQ(cell_text(drawn, 3, 13, 94), "~" + std::string(75, 'x') + "/tail");
    EXPECT_EQ(drawn.cursor->column, 94);
}

// The box is centred. Its top-left corner is checked only when the window is at least as wide as
// the box, which skips the 8 x 4 case. page is the box height less 6, but never below 1.
TEST(FileBrowserDrawing, SmallWindowsKeepTheBoxInside) {
    struct Case {
        int width;
        int height;
        int box_width;
        int box_height;
    };
    const std::vector<Case> cases = {{30, 6, 28, 5}, {44, 10, 40, 8}, {60, 40, 54, 30}, {200, 50, 96, 30}, {8, 4, 10, 5}};
    for (const Case& c : cases) {
        FileBrowser browser = sample();
        const Drawn drawn = draw(browser, c.width, c.height);
        const int x = (c.width - c.box_width) / 2;
        const int y = (c.height - c.box_height) / 2;
        if (c.width >= c.box_width) {
            EXPECT_EQ(drawn.screen.at(x, std::max(y, 0)).ch, U'+') << c.width;
            EXPECT_EQ(browser.page, std::max(c.box_height - 6, 1)) << c.width;
        }
    }
}

// Widths are display columns. "~本" takes 3 columns, and adding the two-column 日 would need 5, so
// the result stays one short of 4. At width 0 even the marker is left out.
TEST(FitKeepingEnd, KeepsWholeCharactersAtTheEnd) {
    EXPECT_EQ(fit_keeping_end("short", 5, U'~'), "short");
    EXPECT_EQ(fit_keeping_end("abcdef", 4, U'~'), "~def");
    EXPECT_EQ(fit_keeping_end("ab日本", 4, U'~'), "~本");  // the wide character does not fit beside it
    EXPECT_EQ(fit_keeping_end("abc", 0, U'~'), "");
}

}  // namespace
}  // namespace kelvo
