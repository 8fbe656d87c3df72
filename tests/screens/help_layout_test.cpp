// The help's sections per context, the box, the key column, the lines and the scroll limit.
#include <gtest/gtest.h>

#include "screens/help_layout.h"
#include "screens/help_sections.h"

namespace kelvo {
namespace {

// Section titles in order, so a whole list of sections compares as one vector.
std::vector<std::string> titles(const std::vector<HelpSection>& sections) {
    std::vector<std::string> out;
    for (const HelpSection& section : sections) out.push_back(section.title);
    return out;
}

TEST(HelpSections, EachContextShowsItsSectionsInOrder) {
    // Each page's own section comes first, followed by these three. Chat differs: "Commands in a
    // message" comes before the last shared section.
    const std::vector<std::string> common = {"On every page", "The mouse", "Where things are kept"};
    const auto page = [&](const std::string& first) {
        std::vector<std::string> out = {first};
        out.insert(out.end(), common.begin(), common.end());
        return out;
    };
    struct Case {
        HelpContext context;
        std::string title;
        std::vector<std::string> sections;
    };
    // A HelpContext is made from either a Page or a HelpLayer, so one table covers page and layer
    // help.
    const std::vector<Case> cases = {
        {HelpContext{Page::Chat}, "Help: Chat",
         {"The Chat page", "On every page", "The mouse", "Commands in a message", "Where things are kept"}},
        {HelpContext{Page::Sessions}, "Help: Sessions", page("The Sessions page")},
        {HelpContext{Page::Servers}, "Help: Servers", page("The Servers page")},
        {HelpContext{Page::Models}, "Help: Models", page("The Models page")},
        {HelpContext{Page::Summary}, "Help: Summary", page("The Summary page")},
        {HelpContext{Page::Checks}, "Help: Checks", page("The Checks page")},
        {HelpContext{Page::Settings}, "Help: Settings", page("The Settings page")},
        {HelpLayer::WritingMessage, "Help: writing a message", {"Writing a message", "Commands in a message"}},
        {HelpLayer::Form, "Help: this form", {"Keys in a form"}},
        {HelpLayer::FileBrowser, "Help: choosing files", {"Choosing files"}},
        {HelpLayer::Menu, "Help: this menu", {"Choosing from a menu"}},
        {HelpLayer::CodeBlocks, "Help: code blocks", {"Code blocks"}},
        {HelpLayer::TextView, "Help: reading text", {"Reading text"}},
        {HelpLayer::Confirmation, "Help: asking first", {"Asking first"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        EXPECT_EQ(help_title(c.context), c.title);
        const std::vector<HelpSection> sections = help_sections(c.context);
        EXPECT_EQ(titles(sections), c.sections);
        // No section may be empty: every listed section must have at least one row.
        for (const HelpSection& section : sections) EXPECT_FALSE(section.rows.empty()) << section.title;
    }
}

TEST(HelpSections, TablePagesEndWithTheTableKeysAndOthersDoNot) {
    struct Case {
        HelpContext context;
        std::size_t own_rows;
        bool table_keys;
    };
    const std::vector<Case> cases = {
        {HelpContext{Page::Sessions}, 11, true}, {HelpContext{Page::Servers}, 9, true},
        {HelpContext{Page::Models}, 6, true},    {HelpContext{Page::Summary}, 4, false},
        {HelpContext{Page::Checks}, 3, false},   {HelpContext{Page::Settings}, 5, false},
    };
    for (const Case& c : cases) {
        const HelpSection first = help_sections(c.context).front();
        SCOPED_TRACE(first.title);
        // Table pages append 12 shared table-key rows after their own, e.g. Sessions has 11 + 12 =
        // 23 rows.
        ASSERT_EQ(first.rows.size(), c.own_rows + (c.table_keys ? 12 : 0));
        if (!c.table_keys) continue;
        // The shared block starts right after the page's own rows and ends with the save key.
        EXPECT_EQ(first.rows[c.own_rows].key, "Up Down  j k");
        EXPECT_EQ(first.rows.back().key, "w");
        EXPECT_EQ(first.rows.back().description, "Save everything now.");
    }
}

TEST(HelpSections, AFormListsItsFieldsWithTheirHelp) {
    const std::vector<HelpSection> sections =
        help_sections(HelpLayer::Form, {{"Name", "What the server is called here."}, {"Address", "Where it is."}});
    ASSERT_EQ(titles(sections), (std::vector<std::string>{"Keys in a form", "The fields"}));
    // The fields section has no introduction, so help_lines puts its rows directly under its
    // title.
    EXPECT_TRUE(sections[1].introduction.empty());
    ASSERT_EQ(sections[1].rows.size(), 2u);
    EXPECT_EQ(sections[1].rows[0].key, "Name");
    EXPECT_EQ(sections[1].rows[0].description, "What the server is called here.");
    EXPECT_EQ(sections[1].rows[1].key, "Address");
    // The fields are only for a form.
    EXPECT_EQ(titles(help_sections(HelpLayer::Menu, {{"Name", "x"}})),
              (std::vector<std::string>{"Choosing from a menu"}));
}

TEST(HelpLayout, TheBoxFillsTheScreenWithinItsLimits) {
    struct Case {
        int width, height;
        HelpBox box;
    };
    // The cases' numbers match a box that leaves 3 columns and 2 rows on each side at 80x24 (3 +
    // 74 + 3 = 80, 2 + 20 + 2 = 24). At 200x50 the width stops at 96 and the box is centred: (200
    // - 96) / 2 = 52. At 8x4 the 10x5 minimum centres to -1, 0.
    const std::vector<Case> cases = {
        {80, 24, {3, 2, 74, 20}},
        {200, 50, {52, 2, 96, 46}},
        {102, 30, {3, 2, 96, 26}},   // just at the widest
        {30, 9, {1, 1, 28, 7}},      // narrower than 40 + 2 and lower than 8 + 2: a margin of one
        {8, 4, {-1, 0, 10, 5}},      // never smaller than 10 by 5, even off the screen
        {40, 11, {1, 1, 38, 8}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
        const HelpBox box = help_box(c.width, c.height);
        EXPECT_EQ(box.column, c.box.column);
        EXPECT_EQ(box.row, c.box.row);
        EXPECT_EQ(box.width, c.box.width);
        EXPECT_EQ(box.height, c.box.height);
    }
    // The text area lies 2 columns inside each side and 1 row inside top and bottom: 3 + 2 = 5, 74
    // - 4 = 70, 2 + 1 = 3, 20 - 2 = 18.
    const HelpBox box = help_box(80, 24);
    EXPECT_EQ(box.text_column(), 5);
    EXPECT_EQ(box.text_row(), 3);
    EXPECT_EQ(box.text_width(), 70);
    EXPECT_EQ(box.text_rows(), 18);
}

TEST(HelpLayout, TheKeyColumnFollowsTheWidestKeyWithinLimits) {
    const std::vector<HelpSection> short_keys = {{"S", "", {{"a", "x"}, {"bb", "y"}}}};
    struct Case {
        std::string name;
        std::vector<HelpSection> sections;
        int text_width;
        int key;
        int description;
    };
    // In the first four cases description = width - key - 2. For example, 70 / 3 = 23 is less than
    // the widest key of 36, giving 70 - 23 - 2 = 45; at 92 the third would be 30, but the key is
    // held at 24, leaving 66. Confirmation's widest key of 9 fits, leaving 59. Keys 2 wide are
    // raised to 8, leaving 60. At 12 the description keeps its minimum of 8, and the key gets 4.
    const std::vector<Case> cases = {
        // The Chat page's widest key is "/chats  /servers  /models  /settings", 36 columns.
        {"a third of the width", help_sections(HelpContext{Page::Chat}), 70, 23, 45},
        {"at most 24", help_sections(HelpContext{Page::Chat}), 92, 24, 66},
        {"the widest key", help_sections(HelpLayer::Confirmation), 70, 9, 59},
        {"at least 8", short_keys, 70, 8, 60},
        {"descriptions at least 8", help_sections(HelpContext{Page::Chat}), 12, 4, 8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const HelpColumns columns = help_columns(c.sections, c.text_width);
        EXPECT_EQ(columns.key, c.key);
        EXPECT_EQ(columns.description, c.description);
    }
}

TEST(HelpLayout, LinesHoldTitlesIntroductionsAndWrappedRows) {
    const std::vector<HelpSection> sections = {
        {"First", "one two three four", {{"k", "alpha beta gamma"}, {"a very long key", "short"}}},
        {"Second", "", {{"x", "y"}}},
    };
    // Key column 6 and description 11 with a text width of 9: introductions wrap at 9, row
    // descriptions at 11.
    const HelpColumns columns{6, 11};
    // U'~' is the mark put at the end of a key cut to the key column.
    const std::vector<HelpLine> lines = help_lines(sections, 9, columns, U'~');
    struct Expected {
        HelpLineKind kind;
        std::string key;
        std::string text;
    };
    // "one two three" would be 13 wide, so it wraps after "two"; "three four" is 10, so it wraps
    // again. "alpha beta" fits in 11, but adding "gamma" does not. The cut key keeps 5 letters
    // plus the mark to fill 6. An empty line follows the introduction and each section's rows, but
    // not the last section's.
    const std::vector<Expected> expected = {
        {HelpLineKind::Title, "", "First"},
        {HelpLineKind::Introduction, "", "one two"},
        {HelpLineKind::Introduction, "", "three"},
        {HelpLineKind::Introduction, "", "four"},
        {HelpLineKind::Empty, "", ""},
        {HelpLineKind::Row, "k", "alpha beta"},
        {HelpLineKind::Row, "", "gamma"},
        {HelpLineKind::Row, "a ver~", "short"},
        {HelpLineKind::Empty, "", ""},
        {HelpLineKind::Title, "", "Second"},  // no introduction: no empty line after the title
        {HelpLineKind::Row, "x", "y"},
    };
    ASSERT_EQ(lines.size(), expected.size());
    for (std::size_t i = 0; i < lines.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(lines[i].kind, expected[i].kind);
        EXPECT_EQ(lines[i].key, expected[i].key);
        EXPECT_EQ(lines[i].text, expected[i].text);
    }
}

TEST(HelpLayout, TheChatPageAt80ColumnsCutsTheWidestKeyAndWrapsAt45) {
    const std::vector<HelpSection> sections = help_sections(HelpContext{Page::Chat});
    const HelpColumns columns = help_columns(sections, 70);
    // At text width 70, help_columns gives 23 and 45, so the 36-column key is cut to 22 letters
    // plus the ellipsis.
    const std::vector<HelpLine> lines = help_lines(sections, 70, columns, U'…');
    bool cut_key = false;
    for (const HelpLine& line : lines) {
        // size() counts bytes, so this bound holds for the ASCII text checked here; the cut key
        // itself holds a multi-byte ellipsis.
        EXPECT_LE(line.text.size(), line.kind == HelpLineKind::Row ? 45u : 70u) << line.text;
        if (line.key == "/chats  /servers  /mod…") cut_key = true;
    }
    EXPECT_TRUE(cut_key);
}

TEST(HelpLayout, TheOffsetStopsAtTheLastPage) {
    struct Case {
        int scroll, lines, rows, expected;
    };
    // The largest offset is lines - rows, 50 - 18 = 32; anything beyond it is clamped to 32,
    // negatives become 0, and 10 lines in 18 rows give 0.
    const std::vector<Case> cases = {
        {0, 50, 18, 0}, {5, 50, 18, 5}, {32, 50, 18, 32}, {33, 50, 18, 32}, {1 << 30, 50, 18, 32},
        {-3, 50, 18, 0}, {4, 10, 18, 0},  // everything fits: never scrolled
    };
    for (const Case& c : cases) EXPECT_EQ(clamp_help_scroll(c.scroll, c.lines, c.rows), c.expected) << c.scroll;
}

}  // namespace
}  // namespace kelvo
