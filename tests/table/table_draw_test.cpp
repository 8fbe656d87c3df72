/*
 * Tests draw_table_page on the five-chat fixture by drawing into a Screen and comparing its plain
 * text and single cell styles. The draw helper calls settle_table_page before each drawing. That
 * call fixes the scroll fields of TableState (top_row, page_height, first_column) that drawing
 * then reads, so tests also check the state it leaves. kStyles gives each role its own style, so a
 * cell's style shows which role painted it. Cases cover sorting, horizontal and vertical
 * scrolling, the view bar, empty and too small areas, an offset area and the click targets
 * returned.
 */
#include "table/table_draw.h"

#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

#include "table/table_keys.h"
#include "table/table_fixtures.h"
#include "text/digit_groups.h"

namespace kelvo {
namespace {

using testing::five_chats;

// Each role gets a different attribute or colour so that comparing a cell's style tells which role
// drew it; the lambda builds the set once.
const TableStyles kStyles = [] {
    TableStyles s;
    s.normal = Style{};
    s.dim = Style{}.with_dim();
    s.heading = Style{}.with_bold();
    s.key = Style{}.with_underline();
    s.accent = Style::colors(Color::basic(6));
    s.selected = Style{}.with_reverse();
    s.selected_cell = Style{}.with_reverse().with_bold();
    s.current = Style::colors(Color::basic(3)).with_reverse();
    return s;
}();

// Three views with the first current by default; the last string is the text shown when the table
// has no rows at all.
TablePageText sessions_text(std::vector<std::string> views = {"All", "local", "cloud"}, int current = 0) {
    return TablePageText{std::move(views), current, TableNoun{"chat", "chats"},
                         "There are no saved chats yet. Press a to start one."};
}

// Lines joined as to_plain_text writes them.
std::string lines(const std::vector<std::string>& rows) {
    // Every row ends in a newline, blank screen rows included, so an empty string in an expected
    // list stands for a blank line.
    std::string text;
    for (const std::string& row : rows) text += row + "\n";
    return text;
}

// Keeps the screen as well as its text, so tests can check styles and glyphs cell by cell.
struct Drawn {
    std::string text;
    std::vector<TableClick> clicks;
    Screen screen;
};

Drawn draw(const Table& table, TableState& state, const TablePageText& text, int width, int height,
           const GlyphSet& glyphs = GlyphSet::ascii()) {
    Screen screen(width, height);
    // settle_table_page must come first: it adjusts the state's scroll fields to this area, and
    // draw_table_page reads them.
    settle_table_page(table, state, text, TableArea{0, 0, width, height});
    auto clicks = draw_table_page(screen, table, state, text, TableArea{0, 0, width, height}, kStyles, glyphs);
    return Drawn{to_plain_text(screen), clicks, screen};
}

TEST(DrawTablePage, SessionsAtEightyColumns) {
    TableState state;
    const Drawn drawn = draw(five_chats(), state, sessions_text(), 80, 9);
    EXPECT_EQ(drawn.text,
              lines({
                  " All   local   cloud                                                 v next view",
                  "Original order o sorts by the current column                             5 chats",
                  "  #    Title                        Server    Model      Msgs  Updated",
                  "> 1    Banana bread                 local     llama3       10  2024-05-05 10:00",
                  "       apple pie                    cloud     gpt-4o        2  2024-05-04 09:00",
                  "  2    Cherry jam                   local     mistral       7  2024-05-03 08:00",
                  "       apple crumble                local     llama3        2  2024-05-02 07:00",
                  "       Date loaf                    cloud     gpt-4o       31  2024-05-01 06:00",
                  "",
              }));
    // page_height is the rows left under the view bar, sort bar and headings: 9 − 3 = 6, one more
    // than the five chats, hence the blank last line.
    EXPECT_EQ(state.top_row, 0);
    EXPECT_EQ(state.page_height, 6);
    EXPECT_EQ(state.first_column, 0);

    // screen.at takes x then y; row 0 is the view bar, 1 the sort bar, 2 the headings and 3 the
    // first data row.
    const Screen& screen = drawn.screen;
    EXPECT_EQ(screen.at(1, 0).style, kStyles.current);    // the current view
    EXPECT_EQ(screen.at(7, 0).style, kStyles.normal);     // another view
    EXPECT_EQ(screen.at(69, 0).style, kStyles.key);       // v
    EXPECT_EQ(screen.at(71, 0).style, kStyles.dim);       // next view
    EXPECT_EQ(screen.at(0, 1).style, kStyles.dim);        // Original order
    EXPECT_EQ(screen.at(15, 1).style, kStyles.key);       // o
    EXPECT_EQ(screen.at(79, 1).style, kStyles.dim);       // the count without a query
    EXPECT_EQ(screen.at(2, 2).style, kStyles.current);    // the current column's heading
    EXPECT_EQ(screen.at(7, 2).style, kStyles.heading);
    EXPECT_EQ(screen.at(0, 3).style, kStyles.selected);   // the pointer
    // The current column, here #, gets selected_cell in the highlighted row, and the rest of that
    // row gets selected.
    EXPECT_EQ(screen.at(2, 3).style, kStyles.selected_cell);
    EXPECT_EQ(screen.at(7, 3).style, kStyles.selected);
    EXPECT_EQ(screen.at(79, 3).style, kStyles.selected);  // the highlight runs to the edge
    EXPECT_EQ(screen.at(7, 4).style, kStyles.normal);
}

TEST(DrawTablePage, SortedWithUnicodeArrowsAndCellStyles) {
    Table table = five_chats();
    const Style dim_row = Style{}.with_italic();
    const Style accent_cell = Style::colors(Color::basic(2));
    table.rows[0].cell_styles = {accent_cell};  // the open chat's # cell
    table.rows[1].row_style = dim_row;
    TableState state;
    state.current_column = 1;
    state.sort_column = 1;
    state.sort_direction = SortDirection::Ascending;
    // The highlight indexes rows as shown after sorting, so 1 is apple pie; the order shown puts
    // apple before Banana, so the Title sort ignores case.
    state.highlight = 1;
    // At 60 columns Updated does not fit, so the heading row ends in > for columns hidden on the
    // right.
    Drawn drawn = draw(table, state, sessions_text(), 60, 8, GlyphSet::unicode());
    EXPECT_EQ(drawn.text,
              lines({
                  " All   local   cloud                             v next view",
                  "Sorted by Title \u25B2 o changes it                       5 chats",
                  "  #   Title \u25B2                     Server    Model      Msgs>",
                  "      apple crumble               local     llama3        2",
                  "\u203A     apple pie                   cloud     gpt-4o        2",
                  "  1   Banana bread                local     llama3       10",
                  "  2   Cherry jam                  local     mistral       7",
                  "      Date loaf                   cloud     gpt-4o       31",
              }));
    EXPECT_EQ(drawn.screen.at(10, 1).style, kStyles.accent);  // Title and its arrow
    // table.rows[0] is Banana bread, which the sort moves to screen row 5; its first cell keeps
    // accent_cell while the next cell does not.
    EXPECT_EQ(drawn.screen.at(2, 5).style, accent_cell);
    EXPECT_EQ(drawn.screen.at(6, 5).style, kStyles.normal);
    EXPECT_EQ(drawn.screen.at(6, 4).style, kStyles.selected_cell);  // a row style gives way to the highlight

    state.sort_direction = SortDirection::Descending;
    state.highlight = 0;
    drawn = draw(table, state, sessions_text(), 60, 8, GlyphSet::unicode());
    // Only the two bars are compared: searching from 61, past the first 60-column line and its
    // newline, finds the end of the second line.
    EXPECT_EQ(drawn.text.substr(0, drawn.text.find('\n', 61) + 1),
              lines({
                  " All   local   cloud                             v next view",
                  "Sorted by Title \u25BC o changes it                       5 chats",
              }));
    // Descending puts apple pie fourth, on screen row 3 + 3 = 6, and with the highlight elsewhere
    // its italic row style shows.
    EXPECT_EQ(drawn.screen.at(6, 6).style, dim_row);  // apple pie, now fourth
}

TEST(DrawTablePage, NarrowWindowScrollsToTheCurrentColumn) {
    TableState state;
    // Updated is too far right for 40 columns, so settling scrolls right until that column is
    // shown whole.
    state.current_column = 5;
    Drawn drawn = draw(five_chats(), state, sessions_text(), 40, 9);
    EXPECT_EQ(drawn.text,
              lines({
                  " All   local   cloud         v next view",
                  "Original order o sorts by the cu 5 chats",
                  "< Model          Msgs  Updated",
                  "> llama3           10  2024-05-05 10:00",
                  "  gpt-4o            2  2024-05-04 09:00",
                  "  mistral           7  2024-05-03 08:00",
                  "  llama3            2  2024-05-02 07:00",
                  "  gpt-4o           31  2024-05-01 06:00",
                  "",
              }));
    // first_column 3 makes Model the leftmost column shown, and the < at the start of the heading
    // row marks the hidden ones.
    EXPECT_EQ(state.first_column, 3);

    // Moving back left scrolls only when the current column would leave the window.
    state.current_column = 2;
    drawn = draw(five_chats(), state, sessions_text(), 40, 9);
    // Server was left of the window, so first_column steps back by exactly one; the 42 characters
    // compared are the heading line with the newlines on each side.
    EXPECT_EQ(state.first_column, 2);
    EXPECT_EQ(drawn.text.substr(drawn.text.find("\n<"), 42), "\n< Server                Model      Msgs>\n");
}

TEST(DrawTablePage, StepsRightWithTheKeysShowingTheCurrentHeadingWhole) {
    const Table table = five_chats();
    const std::vector<std::string> headings = {"#", "Title", "Server", "Model", "Msgs", "Updated"};
    TableState state;
    for (int step = 0; step < 6; ++step) {
        const Drawn drawn = draw(table, state, sessions_text(), 40, 6);
        // start is the index after the second newline, so heading_row is the third screen line.
        const std::size_t start = drawn.text.find('\n', drawn.text.find('\n') + 1) + 1;
        const std::string heading_row = drawn.text.substr(start, drawn.text.find('\n', start) - start);
        EXPECT_NE(heading_row.find(headings[static_cast<std::size_t>(step)]), std::string::npos) << heading_row;
        EXPECT_EQ(heading_row[0] == '<', state.first_column > 0) << heading_row;
        // Together with the check above, this requires the window to stay unscrolled until step 4,
        // when Msgs becomes the current column.
        EXPECT_EQ(drawn.screen.at(0, 2).ch == U'<', step >= 4) << step;
        // The key named l makes the next column current before the following drawing.
        table_key(table, state, testing::key_from_name("l"));
    }
}

TEST(DrawTablePage, LongListScrollsWithMarkers) {
    TableState state;
    state.highlight = 4;
    // Height 5 leaves 5 − 3 = 2 data rows, so highlight 4 pulls top_row to 3 to show the last row.
    Drawn drawn = draw(five_chats(), state, sessions_text(), 50, 5, GlyphSet::unicode());
    EXPECT_EQ(drawn.text,
              lines({
                  " All   local   cloud                   v next view",
                  "Original order o sorts by the current colu 5 chats",
                  "  #    Title            Server    Model      Msgs>",
                  "       apple crumble    local     llama3        2\u2191",
                  "\u203A      Date loaf        cloud     gpt-4o       31",
              }));
    // The up arrow at the end of the first data row marks rows hidden above, and the Unicode glyph
    // set draws the pointer as ›.
    EXPECT_EQ(state.top_row, 3);
    EXPECT_EQ(state.page_height, 2);

    // Back to the top: the top row follows the highlight and the down marker shows.
    state.highlight = 0;
    drawn = draw(five_chats(), state, sessions_text(), 50, 5, GlyphSet::unicode());
    EXPECT_EQ(state.top_row, 0);
    // Searching back from size − 2 skips the final newline and finds the start of the last line,
    // which carries the down marker for rows below.
    EXPECT_EQ(drawn.text.substr(drawn.text.rfind("\n", drawn.text.size() - 2) + 1),
              "       apple pie        cloud     gpt-4o        2\u2193\n");

    // Rows removed under a scrolled table: no empty space is left below the last row.
    Table fewer = five_chats();
    fewer.rows.resize(3);
    state.top_row = 2;
    state.highlight = 2;
    draw(fewer, state, sessions_text(), 50, 5);
    // With three rows and room for two, top_row 2 would leave a blank line, so settling pulls it
    // back to 1 to fill the page with rows 1 and 2.
    EXPECT_EQ(state.top_row, 1);
}

TEST(DrawTablePage, EmptyTexts) {
    TableState state;
    // A query that matches no row gives a count of 0 of 5 and a hint to clear the search instead
    // of the page's own empty text.
    state.query_text = "zz";
    EXPECT_EQ(draw(five_chats(), state, sessions_text(), 60, 6).text,
              lines({
                  " All   local   cloud                             v next view",
                  "Original order o sorts by the current column    0 of 5 chats",
                  "  #    Title                      Server    Model      Msgs>",
                  "",
                  "  No chats match. Press Esc to clear the search.",
                  "",
              }));

    state = TableState{};
    // With no rows at all the page's own empty text appears, and a single view still gets the view
    // bar.
    EXPECT_EQ(draw(Table{testing::sessions_columns(), {}}, state, sessions_text({"All"}), 60, 6).text,
              lines({
                  " All                                             v next view",
                  "Original order o sorts by the current column         0 chats",
                  "  #    Title                      Server    Model      Msgs>",
                  "",
                  "  There are no saved chats yet. Press a to start one.",
                  "",
              }));

    // The Servers page has no bar of views.
    const TablePageText servers{{}, 0, TableNoun{"server", "servers"}, "There are no servers. Press a to add one."};
    // An empty view list drops the view bar, so the sort bar is the first line, and its hint is
    // cut to leave room for the count.
    EXPECT_EQ(draw(Table{testing::servers_columns(), {}}, state, servers, 44, 4).text,
              lines({
                  "Original order o sorts by the curr 0 servers",
                  "      Name             API     Address     >",
                  "",
                  "  There are no servers. Press a to add one.",
              }));
}

TEST(DrawTablePage, CountWithThousandsAndQuery) {
    Table table{testing::sessions_columns(), {}};
    std::size_t with_nine = 0;
    // The message count i is the only cell with digits, so a query of 9 should match exactly the
    // rows whose number contains a 9.
    for (int i = 0; i < 12345; ++i) {
        table.rows.push_back(testing::session_row({"id", "", "t", "s", "m", i, "u"}));
        if (std::to_string(i).find('9') != std::string::npos) ++with_nine;
    }
    auto sort_bar = [](const std::string& text) {
        const std::size_t start = text.find('\n') + 1;
        return text.substr(start, text.find('\n', start) - start);
    };
    TableState state;
    // The count is grouped with commas, so 12345 chats shows as 12,345.
    EXPECT_EQ(sort_bar(draw(table, state, sessions_text(), 80, 6).text),
              "Original order o sorts by the current column                        12,345 chats");

    state.query_text = "9";
    const Drawn drawn = draw(table, state, sessions_text(), 80, 6);
    const std::string count = group_digits(with_nine) + " of 12,345 chats";
    EXPECT_EQ(sort_bar(drawn.text),
              "Original order o sorts by the current column" + std::string(36 - count.size(), ' ') + count);
    // With a query the count is drawn in the accent style instead of dim.
    EXPECT_EQ(drawn.screen.at(79, 1).style, kStyles.accent);
}

TEST(DrawTablePage, ViewBarScrollsToTheCurrentView) {
    const std::vector<std::string> views = {"All", "alpha", "beta", "gamma", "delta", "epsilon"};
    struct Case {
        int current;
        const char* bar;
    };
    // Forty columns fit three views. The bar marks hidden views with < and > and never scrolls for
    // views 0 to 2. From view 3 on it shifts so the current view is the last one shown.
    const std::vector<Case> cases = {
        {0, " All   alpha   beta  >       v next view"},
        {2, " All   alpha   beta  >       v next view"},
        {3, "<  alpha   beta   gamma  >   v next view"},
        {4, "<  beta   gamma   delta  >   v next view"},
        {5, "<  gamma   delta   epsilon   v next view"},
    };
    for (const Case& c : cases) {
        TableState state;
        const std::string text = draw(five_chats(), state, sessions_text(views, c.current), 40, 4).text;
        EXPECT_EQ(text.substr(0, text.find('\n')), c.bar) << c.current;
    }
}

TEST(DrawTablePage, TooSmallAreas) {
    struct Case {
        const char* name;
        bool views;
        int width;
        int height;
        std::vector<std::string> expected;
    };
    // Width 8 still draws the table while 7 leaves only the view bar's marker. A table needs a
    // data row under its bars and headings, so 3 rows are too few with views and enough without.
    const std::vector<Case> cases = {
        {"no room for the views or the hint", true, 11, 6,
         {">", "Ori 5 chats", "  #       >", "> 1", "", "  2       v"}},
        {"no room for the count", true, 8, 6, {">", "Original", "  #    >", "> 1", "", "  2    v"}},
        {"too narrow for a table", true, 7, 6, {">", "", "", "", "", ""}},
        {"too short for a table", true, 30, 3, {" All   local  >    v next view", "", ""}},
        {"one data row without views", false, 30, 3,
         {"Original order o sorts 5 chats", "  #    Title         Server  >", "> 1    Banana bread  local   v"}},
    };
    for (const Case& c : cases) {
        TableState state;
        const TablePageText text = c.views ? sessions_text() : sessions_text({});
        EXPECT_EQ(draw(five_chats(), state, text, c.width, c.height).text, lines(c.expected)) << c.name;
    }
}

TEST(DrawTablePage, DrawsOnlyInsideTheContentArea) {
    Screen screen(30, 8);
    TableState state;
    // The two blank lines above and the three spaces before each drawn line show that the area's
    // offset applies to every cell drawn.
    settle_table_page(five_chats(), state, sessions_text({}), TableArea{3, 2, 24, 6});
    draw_table_page(screen, five_chats(), state, sessions_text({}), TableArea{3, 2, 24, 6}, kStyles, GlyphSet::ascii());
    EXPECT_EQ(to_plain_text(screen), lines({
                                         "",
                                         "",
                                         "   Original order o 5 chats",
                                         "     #    Title           >",
                                         "   > 1    Banana bread",
                                         "          apple pie       v",
                                         "",
                                         "",
                                     }));
}

TEST(DrawTablePage, ClickTargets) {
    TableState state;
    state.highlight = 4;
    // Six rows leave three data rows, so with highlight 4 rows 2 to 4 are shown, each with a click
    // target as wide as the area.
    const Drawn drawn = draw(five_chats(), state, sessions_text(), 50, 6);
    std::vector<std::tuple<TableClickKind, int, int, int, int>> got;
    for (const TableClick& c : drawn.clicks) got.emplace_back(c.kind, c.index, c.x, c.y, c.width);
    using K = TableClickKind;
    // Heading targets start at x 2, after the pointer column; the last one is cut to the 6 columns
    // left before the edge, 44 + 6 = 50.
    EXPECT_EQ(got, (std::vector<std::tuple<K, int, int, int, int>>{
                       {K::View, 0, 0, 0, 5},
                       {K::View, 1, 6, 0, 7},
                       {K::View, 2, 14, 0, 7},
                       {K::NextView, 0, 39, 0, 11},
                       {K::Heading, 0, 2, 2, 5},
                       {K::Heading, 1, 7, 2, 17},
                       {K::Heading, 2, 24, 2, 10},
                       {K::Heading, 3, 34, 2, 10},
                       {K::Heading, 4, 44, 2, 6},  // cut at the right edge
                       {K::Row, 2, 0, 3, 50},
                       {K::Row, 3, 0, 4, 50},
                       {K::Row, 4, 0, 5, 50},
                   }));
}

}  // namespace
}  // namespace kelvo
