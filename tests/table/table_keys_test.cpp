/*
 * Drives table_key with key sequences on the five-chat fixture, then checks the resulting
 * TableState and the last TableKeyResult; the mouse, wheel and direct-sort helpers are also
 * checked on their own. Keys within one string build on each other, but each case starts from a
 * fresh TableState. The state holds the highlight, the current column and the sort. The result
 * says whether the table consumed the key, what the page should open and which notice to show.
 */
#include "table/table_keys.h"

#include <gtest/gtest.h>

#include "table/visible_order.h"
#include "table/table_fixtures.h"

namespace kelvo {
namespace {

using testing::five_chats;
using testing::keys_from;

// State builds up over all the keys, but only the last key's result is returned; an empty string
// gives a default TableKeyResult.
TableKeyResult press(const Table& table, TableState& state, const char* keys) {
    TableKeyResult last;
    for (const KeyEvent& key : keys_from(keys)) last = table_key(table, state, key);
    return last;
}

TEST(TableKey, SequencesOnFiveChats) {
    constexpr auto None = SortDirection::None;
    constexpr auto Asc = SortDirection::Ascending;
    constexpr auto Desc = SortDirection::Descending;
    constexpr auto NoRequest = TableRequest::None;
    const std::optional<std::string> no_notice;
    struct Case {
        const char* keys;
        int highlight;
        int current_column;
        int sort_column;
        SortDirection direction;
        // What the last key gave.
        bool used;
        TableRequest request;
        std::optional<std::string> notice;
    };
    // Seven j presses stop at highlight 4, the last of five rows. With page height 2, PgDn goes
    // from 0 to 2, and later presses stop at 4. Eight l presses stop at column 5, the last of six.
    // o cycles Ascending, Descending, Ascending and never returns to None. A-digit picks a
    // one-based column, so A-5 sorts index 4 and makes it current, while A-1 moves to # and is
    // then refused.
    const std::vector<Case> cases = {
        {"j", 1, 0, 0, None, true, NoRequest, no_notice},
        {"j j j j j j j", 4, 0, 0, None, true, NoRequest, no_notice},
        {"k", 0, 0, 0, None, true, NoRequest, no_notice},
        {"Down Down Up", 1, 0, 0, None, true, NoRequest, no_notice},
        {"G", 4, 0, 0, None, true, NoRequest, no_notice},
        {"End", 4, 0, 0, None, true, NoRequest, no_notice},
        {"G g", 0, 0, 0, None, true, NoRequest, no_notice},
        {"G Home", 0, 0, 0, None, true, NoRequest, no_notice},
        {"PgDn", 2, 0, 0, None, true, NoRequest, no_notice},  // page height 2
        {"PgDn PgDn PgDn", 4, 0, 0, None, true, NoRequest, no_notice},
        {"G PgUp", 2, 0, 0, None, true, NoRequest, no_notice},
        {"PgUp", 0, 0, 0, None, true, NoRequest, no_notice},
        {"l l", 0, 2, 0, None, true, NoRequest, no_notice},
        {"l h h", 0, 0, 0, None, true, NoRequest, no_notice},
        {"l l l l l l l l", 0, 5, 0, None, true, NoRequest, no_notice},
        {"WordRight WordRight WordLeft", 0, 1, 0, None, true, NoRequest, no_notice},
        {"l o", 0, 1, 1, Asc, true, NoRequest, no_notice},
        {"l o o", 0, 1, 1, Desc, true, NoRequest, no_notice},
        {"l o o o", 0, 1, 1, Asc, true, NoRequest, no_notice},
        {"l o l o", 0, 2, 2, Asc, true, NoRequest, no_notice},
        {"l s", 0, 1, 1, Asc, true, NoRequest, no_notice},
        {"G l o", 4, 1, 1, Asc, true, NoRequest, no_notice},  // the highlight keeps its position
        {"o", 0, 0, 0, None, true, NoRequest, "That column cannot be sorted."},
        {"r", 0, 0, 0, None, true, NoRequest, "Nothing is sorted yet; o sorts by the current column."},
        {"l o r", 0, 1, 1, Desc, true, NoRequest, no_notice},
        {"l o r r", 0, 1, 1, Asc, true, NoRequest, no_notice},
        {"A-5", 0, 4, 4, Asc, true, NoRequest, no_notice},
        {"A-5 A-5", 0, 4, 4, Desc, true, NoRequest, no_notice},
        {"A-5 A-2", 0, 1, 1, Asc, true, NoRequest, no_notice},
        {"l A-1", 0, 0, 0, None, true, NoRequest, "That column cannot be sorted."},
        {"l l A-9", 0, 2, 0, None, true, NoRequest, "There is no column 9."},
        {"A-7", 0, 0, 0, None, true, NoRequest, "There is no column 7."},
        {"A-6", 0, 5, 5, Asc, true, NoRequest, no_notice},
        {"A-0", 0, 0, 0, None, false, NoRequest, no_notice},
        {"A-x", 0, 0, 0, None, false, NoRequest, no_notice},
        {"O", 0, 0, 0, None, true, TableRequest::OpenSortForm, no_notice},
        {"/", 0, 0, 0, None, true, TableRequest::OpenSearchPrompt, no_notice},
        {"f", 0, 0, 0, None, true, TableRequest::OpenFilterPrompt, no_notice},  // the # column
        {"l f", 0, 1, 0, None, true, TableRequest::OpenFilterPrompt, no_notice},
        {"w", 0, 0, 0, None, true, TableRequest::SaveEverything, no_notice},
        {"Esc", 0, 0, 0, None, false, NoRequest, no_notice},
        {"j Enter", 1, 0, 0, None, false, NoRequest, no_notice},
        {"Left", 0, 0, 0, None, false, NoRequest, no_notice},
        {"x", 0, 0, 0, None, false, NoRequest, no_notice},
        {"1", 0, 0, 0, None, false, NoRequest, no_notice},
    };
    // Keys the table does not handle, such as Enter, Left, x, a bare digit, A-0 and A-x, come back
    // with used false so the page can act on them; Esc does too while no query text is set.
    const Table table = five_chats();
    for (const Case& c : cases) {
        TableState state;
        // Page height 2 makes PgDn and PgUp move two rows, as the page cases expect.
        state.page_height = 2;
        const TableKeyResult result = press(table, state, c.keys);
        // Labels each failure with its key string, since all the cases run inside one test.
        SCOPED_TRACE(c.keys);
        EXPECT_EQ(state.highlight, c.highlight);
        EXPECT_EQ(state.current_column, c.current_column);
        EXPECT_EQ(state.sort_column, c.sort_column);
        EXPECT_EQ(state.sort_direction, c.direction);
        EXPECT_EQ(result.used, c.used);
        EXPECT_EQ(result.request, c.request);
        EXPECT_EQ(result.notice, c.notice);
    }
}

// A fresh state has page height 0, yet two PgDn presses still reach row 2, so each press moves at
// least one row.
TEST(TableKey, PageKeysMoveAtLeastOneRow) {
    const Table table = five_chats();
    TableState state;  // never drawn: page height 0
    press(table, state, "PgDn PgDn");
    EXPECT_EQ(state.highlight, 2);
}

// With no rows, every movement key leaves the highlight at 0 and nothing is highlighted.
TEST(TableKey, EmptyTableKeepsTheHighlightAtZero) {
    const Table table{testing::sessions_columns(), {}};
    for (const char* keys : {"j", "k", "g", "G", "PgDn", "End", "j j k G"}) {
        TableState state;
        press(table, state, keys);
        EXPECT_EQ(state.highlight, 0) << keys;
        EXPECT_EQ(highlighted_key(table, state), std::nullopt) << keys;
    }
}

// The servers table's first column has an empty heading, so f is consumed with a notice instead of
// a request. Once l moves to Name, the same key opens the prompt; the second press continues from
// the first call's state.
TEST(TableKey, FilterIsRefusedOnAColumnWithoutHeading) {
    const Table table{testing::servers_columns(), {}};
    TableState state;
    TableKeyResult result = press(table, state, "f");
    EXPECT_TRUE(result.used);
    EXPECT_EQ(result.request, TableRequest::None);
    EXPECT_EQ(result.notice, "That column cannot be filtered; h and l pick another.");
    result = press(table, state, "l f");
    EXPECT_EQ(result.request, TableRequest::OpenFilterPrompt);
}

// Esc with text in the query clears the text and also switches a filter back to search mode.
TEST(TableKey, EscClearsAQueryWithText) {
    const Table table = five_chats();
    TableState state;
    state.query_mode = QueryMode::Filter;
    state.filter_column = 1;
    state.query_text = " apple ";
    TableKeyResult result = press(table, state, "Esc");
    EXPECT_TRUE(result.used);
    EXPECT_EQ(result.notice, "Search cleared.");
    EXPECT_EQ(state.query_text, "");
    EXPECT_EQ(state.query_mode, QueryMode::Search);

    state.query_text = "  \t";  // blanks only: the key is left to the page
    result = press(table, state, "Esc");
    EXPECT_FALSE(result.used);
    // The blanks stay in place and are not trimmed.
    EXPECT_EQ(state.query_text, "  \t");
}

TEST(TableKey, HighlightIsClampedBeforeEveryKeyWhenRowsShrink) {
    Table table = five_chats();
    TableState state;
    press(table, state, "G");
    EXPECT_EQ(state.highlight, 4);

    table.rows.resize(2);  // chats were deleted meanwhile
    // x is not a table key, yet the highlight is still clamped from 4 to 1, the last of the two
    // remaining rows.
    const TableKeyResult result = press(table, state, "x");
    EXPECT_FALSE(result.used);
    EXPECT_EQ(state.highlight, 1);
    EXPECT_EQ(highlighted_key(table, state), "c2");

    // A search hides rows: the next key starts from the last shown row.
    table = five_chats();
    state = TableState{};
    press(table, state, "G");
    // apple leaves only c2 and c4 shown, so the highlight of 4 is clamped to 1 before k moves it
    // to 0, which is c2.
    state.query_text = "apple";
    press(table, state, "k");
    EXPECT_EQ(state.highlight, 0);
    EXPECT_EQ(highlighted_key(table, state), "c2");

    table.rows.clear();
    state.highlight = 3;
    // With every row gone, the highlight of 3 is clamped to 0 and j cannot move it.
    press(table, state, "j");
    EXPECT_EQ(state.highlight, 0);
}

// Choosing the sorted column again flips the direction, and a new column starts Ascending. The #
// column and index 6, one past the last column, are refused and leave the sort unchanged.
TEST(SortByColumn, TogglesAndRefuses) {
    const std::vector<TableColumn> columns = testing::sessions_columns();
    TableState state;
    EXPECT_EQ(sort_by_column(state, columns, 1), std::nullopt);
    EXPECT_EQ(state.sort_direction, SortDirection::Ascending);
    EXPECT_EQ(sort_by_column(state, columns, 1), std::nullopt);
    EXPECT_EQ(state.sort_direction, SortDirection::Descending);
    EXPECT_EQ(sort_by_column(state, columns, 3), std::nullopt);
    EXPECT_EQ(state.sort_column, 3);
    EXPECT_EQ(state.sort_direction, SortDirection::Ascending);
    EXPECT_EQ(sort_by_column(state, columns, 0), "That column cannot be sorted.");
    EXPECT_EQ(sort_by_column(state, columns, 6), "That column cannot be sorted.");
    EXPECT_EQ(state.sort_column, 3);
    EXPECT_EQ(state.current_column, 0);  // sorting alone does not move the current column
}

// A heading click makes the column current even when the sort is refused: clicking # moves the
// current column to 0 while the sort stays on Msgs.
TEST(ClickHeading, MakesTheColumnCurrentAndSorts) {
    const std::vector<TableColumn> columns = testing::sessions_columns();
    TableState state;
    EXPECT_EQ(click_heading(state, columns, 4), std::nullopt);
    EXPECT_EQ(state.current_column, 4);
    EXPECT_EQ(state.sort_direction, SortDirection::Ascending);
    EXPECT_EQ(click_heading(state, columns, 4), std::nullopt);
    EXPECT_EQ(state.sort_direction, SortDirection::Descending);
    EXPECT_EQ(click_heading(state, columns, 0), "That column cannot be sorted.");
    EXPECT_EQ(state.current_column, 0);
    EXPECT_EQ(state.sort_column, 4);
}

// A click on a row that is not highlighted highlights it, and a second click on it activates it.
// Index 5 lies past the five rows, so that click misses and keeps the highlight.
TEST(ClickRow, HighlightsThenActivates) {
    const Table table = five_chats();
    TableState state;
    EXPECT_EQ(click_row(table, state, 2), RowClick::Highlighted);
    EXPECT_EQ(state.highlight, 2);
    EXPECT_EQ(click_row(table, state, 2), RowClick::Activated);
    EXPECT_EQ(click_row(table, state, 5), RowClick::Missed);
    EXPECT_EQ(state.highlight, 2);
}

// Each pair is a wheel step and the expected highlight: 0+3=3, 3+3=6 clamps to 4, 4-3=1, and
// 1-3=-2 clamps to 0.
TEST(WheelTable, MovesByThreeClamped) {
    const Table table = five_chats();
    TableState state;
    const std::vector<std::pair<int, int>> steps = {{3, 3}, {3, 4}, {-3, 1}, {-3, 0}};
    for (auto [by, expected] : steps) {
        wheel_table(table, state, by);
        EXPECT_EQ(state.highlight, expected);
    }
}

}  // namespace
}  // namespace kelvo
