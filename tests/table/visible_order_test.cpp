/*
 * Tests visible_order, which returns the indices of the rows to show, in display order, from a
 * Table and the query and sort in a TableState. Rows are first kept or hidden by the search or
 * filter words. Then only the kept rows are sorted, stably, using compare_sort_keys on each row's
 * sort_key_of. The helpers that split query words, find the highlighted key and clamp the
 * highlight are checked alongside.
 */
#include "table/visible_order.h"

#include <gtest/gtest.h>

#include <cmath>

#include "table/table_fixtures.h"

namespace kelvo {
namespace {

using testing::five_chats;

// Maps visible_order's row indices to row keys, so the expectations read as chat ids.
std::vector<std::string> shown_keys(const Table& table, const TableState& state) {
    std::vector<std::string> keys;
    for (std::size_t i : visible_order(table, state)) keys.push_back(table.rows[i].key);
    return keys;
}

TEST(QueryWords, SplitAtWhiteSpaceAndLowerCased) {
    // A no-break space separates words too; É is lower-cased like ASCII letters.
    EXPECT_EQ(query_words("  ab\tCD\xC2\xA0\xC3\x89t\xC3\x89  "),
              (std::vector<std::string>{"ab", "cd", "\xC3\xA9t\xC3\xA9"}));
    // Blank-only and empty queries give no words, and the visible_order cases treat that as no
    // query.
    EXPECT_TRUE(query_words("   \t ").empty());
    EXPECT_TRUE(query_words("").empty());
}

TEST(VisibleOrder, SearchAndFilter) {
    struct Case {
        const char* name;
        QueryMode mode;
        int filter_column;
        const char* query;
        std::vector<std::string> expected;
    };
    // A row is shown when every word is a substring of some cell, or, in filter mode, of the
    // filter_column cell. The word a occurs in every title. A filter column past the cells matches
    // nothing unless the query has no words.
    const std::vector<Case> cases = {
        {"no query shows all", QueryMode::Search, 0, "", {"c1", "c2", "c3", "c4", "c5"}},
        {"blanks only show all", QueryMode::Search, 0, "  \t ", {"c1", "c2", "c3", "c4", "c5"}},
        {"case-insensitive", QueryMode::Search, 0, "APPLE", {"c2", "c4"}},
        {"every word, any cell", QueryMode::Search, 0, "apple LOCAL", {"c4"}},
        {"words in different cells", QueryMode::Search, 0, "gpt date", {"c5"}},
        {"substring of a cell", QueryMode::Search, 0, "05-0", {"c1", "c2", "c3", "c4", "c5"}},
        {"no match", QueryMode::Search, 0, "zucchini", {}},
        {"filter on title only", QueryMode::Filter, 1, "a", {"c1", "c2", "c3", "c4", "c5"}},
        {"filter ignores other columns", QueryMode::Filter, 1, "local", {}},
        {"filter on server", QueryMode::Filter, 2, "CLOUD", {"c2", "c5"}},
        {"filter with two words", QueryMode::Filter, 1, "pie apple", {"c2"}},
        {"filter on a column rows lack", QueryMode::Filter, 9, "x", {}},
        {"filter without words shows all", QueryMode::Filter, 9, " ", {"c1", "c2", "c3", "c4", "c5"}},
    };
    const Table table = five_chats();
    for (const Case& c : cases) {
        TableState state;
        state.query_mode = c.mode;
        state.filter_column = c.filter_column;
        state.query_text = c.query;
        EXPECT_EQ(shown_keys(table, state), c.expected) << c.name;
    }
}

TEST(VisibleOrder, SearchFindsWordsInAnyCellAndCase) {
    // ab and CD in different cells and cases; one row has only one of them.
    Table table{testing::sessions_columns(), {}};
    for (auto [key, title, model] : {std::tuple{"r1", "xABx", "zcdz"}, std::tuple{"r2", "Ab", "none"},
                                     std::tuple{"r3", "cD and aB", ""}}) {
        TableRow row;
        row.key = key;
        row.cells = {"", title, "", model, "1", ""};
        table.rows.push_back(row);
    }
    TableState state;
    // r1 has ab and cd in separate cells and r3 has both in one cell; r2 has only ab, so it is
    // hidden.
    state.query_text = "ab CD";
    EXPECT_EQ(shown_keys(table, state), (std::vector<std::string>{"r1", "r3"}));
}

TEST(VisibleOrder, FilterHidesRowsWhoseColumnLacksTheWord) {
    Table table = five_chats();
    table.rows[1].cells[3] = "x-model";  // "apple pie": x only in Model
    table.rows[2].cells[1] = "Xmas jam";
    TableState state;
    state.query_mode = QueryMode::Filter;
    state.filter_column = 1;
    state.query_text = "x";
    // c2's x is only in Model, so a Title filter hides it; c3's Xmas matches despite the capital.
    EXPECT_EQ(shown_keys(table, state), (std::vector<std::string>{"c3"}));
}

TEST(VisibleOrder, Sorting) {
    struct Case {
        const char* name;
        int column;
        SortDirection direction;
        std::vector<std::string> expected;
    };
    // Title ascending compares lower case: apple crumble, apple pie, banana, cherry, date. Msgs
    // descending gives 31, 10, 7, then the two 2s as c2 and c4 in the builder's order, so ties are
    // not reversed with the direction. A column index past the cells leaves the builder's order.
    const std::vector<Case> cases = {
        {"unsorted keeps the builder's order", 1, SortDirection::None, {"c1", "c2", "c3", "c4", "c5"}},
        // apple before Banana: texts are compared in lower case.
        {"title ascending", 1, SortDirection::Ascending, {"c4", "c2", "c1", "c3", "c5"}},
        {"title descending", 1, SortDirection::Descending, {"c5", "c3", "c1", "c2", "c4"}},
        // 2 before 10: numbers by value; equal counts keep the builder's order.
        {"messages ascending", 4, SortDirection::Ascending, {"c2", "c4", "c3", "c1", "c5"}},
        {"messages descending keeps ties in order", 4, SortDirection::Descending, {"c5", "c1", "c3", "c2", "c4"}},
        {"server ascending is stable", 2, SortDirection::Ascending, {"c2", "c5", "c1", "c3", "c4"}},
        {"server descending is stable", 2, SortDirection::Descending, {"c1", "c3", "c4", "c2", "c5"}},
        {"a column that does not exist", 9, SortDirection::Ascending, {"c1", "c2", "c3", "c4", "c5"}},
    };
    const Table table = five_chats();
    for (const Case& c : cases) {
        TableState state;
        state.sort_column = c.column;
        state.sort_direction = c.direction;
        EXPECT_EQ(shown_keys(table, state), c.expected) << c.name;
    }
}

TEST(VisibleOrder, SortsOnlyTheShownRows) {
    TableState state;
    state.query_text = "apple";
    state.sort_column = 1;
    state.sort_direction = SortDirection::Descending;
    // Only c2 and c4 survive the search, and a descending title sort puts apple pie before apple
    // crumble.
    EXPECT_EQ(shown_keys(five_chats(), state), (std::vector<std::string>{"c2", "c4"}));
}

TEST(VisibleOrder, NumbersBeforeTextsAndRowsWithoutKeysStayBehind) {
    Table table{{{"Value", "", 4, 10, 0, false, false, true}}, {}};
    // Adds a row whose single sort key slot holds the given key; with_cell false leaves the row
    // with no cell at all.
    auto add = [&](const char* key, std::optional<SortKey> sort_key, bool with_cell = true) {
        TableRow row;
        row.key = key;
        if (with_cell) row.cells = {key};
        row.sort_keys = {sort_key};
        table.rows.push_back(row);
    };
    add("none", std::nullopt, false);  // no cell, no key
    add("zeta", SortKey(std::string("zeta")));
    add("ten", SortKey(10.0));
    add("Alpha", std::nullopt);  // default: the cell's text in lower case
    add("two", SortKey(2.0));
    add("alphabet", SortKey(std::string("alphabet")));

    TableState state;
    state.sort_direction = SortDirection::Ascending;
    // Ascending puts the numbers 2 and 10 first, then the texts, where Alpha's fallback alpha
    // comes before alphabet, which extends it; the row with neither cell nor key comes last.
    EXPECT_EQ(shown_keys(table, state),
              (std::vector<std::string>{"two", "ten", "Alpha", "alphabet", "zeta", "none"}));
    state.sort_direction = SortDirection::Descending;
    // Descending reverses both groups and puts texts before numbers, but the row without a key
    // still comes last.
    EXPECT_EQ(shown_keys(table, state),
              (std::vector<std::string>{"zeta", "alphabet", "Alpha", "ten", "two", "none"}));
}

TEST(CompareSortKeys, Rules) {
    // A number sorts before any text, so even 1e9 comes before an empty string.
    EXPECT_LT(compare_sort_keys(SortKey(1e9), SortKey(std::string(""))), 0);
    EXPECT_GT(compare_sort_keys(SortKey(std::string("a")), SortKey(-5.0)), 0);
    EXPECT_LT(compare_sort_keys(SortKey(2.0), SortKey(10.0)), 0);
    // NaN is neither less nor greater than 3, so the comparison gives 0.
    EXPECT_EQ(compare_sort_keys(SortKey(std::nan("")), SortKey(3.0)), 0);
    // A prefix sorts before the longer text.
    EXPECT_LT(compare_sort_keys(SortKey(std::string("ab")), SortKey(std::string("abc"))), 0);
    // Byte order: an accented letter (0xC3...) sorts after z.
    EXPECT_GT(compare_sort_keys(SortKey(std::string("\xC3\xA9")), SortKey(std::string("z"))), 0);
    EXPECT_EQ(compare_sort_keys(SortKey(std::string("x")), SortKey(std::string("x"))), 0);
}

TEST(SortKeyOf, DefaultIsTheLowerCasedCell) {
    const Table table = five_chats();
    // Title has no explicit key, so the lower-cased cell is used; Msgs returns the number set by
    // session_row.
    EXPECT_EQ(sort_key_of(table.rows[0], 1), SortKey(std::string("banana bread")));
    EXPECT_EQ(sort_key_of(table.rows[0], 4), SortKey(10.0));
    // Column 6 is past the six cells and -1 is negative, so both give no key.
    EXPECT_EQ(sort_key_of(table.rows[0], 6), std::nullopt);
    EXPECT_EQ(sort_key_of(table.rows[0], -1), std::nullopt);
}

TEST(HighlightedKey, PositionInTheVisibleOrder) {
    const Table table = five_chats();
    TableState state;
    state.sort_column = 1;
    state.sort_direction = SortDirection::Ascending;
    state.highlight = 1;
    // In title-ascending order (c4, c2, c1, c3, c5), position 1 is c2; position 5 is past the end
    // and names no row.
    EXPECT_EQ(highlighted_key(table, state), "c2");
    state.highlight = 5;
    EXPECT_EQ(highlighted_key(table, state), std::nullopt);
    EXPECT_EQ(highlighted_key(Table{testing::sessions_columns(), {}}, TableState{}), std::nullopt);
}

TEST(ClampHighlight, PastTheEndMovesToTheLastRow) {
    TableState state;
    state.highlight = 7;
    // Seven is past the three rows, so it becomes 2, the last index.
    clamp_highlight(state, 3);
    EXPECT_EQ(state.highlight, 2);
    // With no rows the highlight becomes 0 rather than -1.
    clamp_highlight(state, 0);
    EXPECT_EQ(state.highlight, 0);
    state.highlight = -2;
    // A negative highlight is raised to 0.
    clamp_highlight(state, 4);
    EXPECT_EQ(state.highlight, 0);
}

}  // namespace
}  // namespace kelvo
