#include "table/column_layout.h"

#include <gtest/gtest.h>

#include "table/table_fixtures.h"

namespace kelvo {
namespace {

using testing::five_chats;

// "#" and four 20-column texts; B and C give way first, then A, then D.
Table shrink_table() {
    Table table;
    table.columns = {
        {"#", "", 2, 2, 1, false, false, false},
        {"A", "", 5, 20, 1, false, false, true},
        {"B", "", 5, 20, 2, false, false, true},
        {"C", "", 5, 20, 2, false, false, true},
        {"D", "", 5, 20, 0, false, false, true},
    };
    TableRow row;
    row.cells = {"", std::string(20, 'a'), std::string(20, 'b'), std::string(20, 'c'), std::string(20, 'd')};
    table.rows.push_back(row);
    return table;
}

TEST(NaturalColumnWidth, HeadingPlusTwoOrWidestCell) {
    const Table table = five_chats();
    const std::vector<int> expected = {3, 13, 8, 7, 6, 16};  // Updated measures its short heading
    for (int c = 0; c < 6; ++c) EXPECT_EQ(natural_column_width(table.columns, table.rows, c), expected[c]) << c;
}

TEST(LayoutColumns, WidthsAtSeveralWindowWidths) {
    struct Case {
        const char* name;
        bool shrink;  // which table
        int current;
        int stored_first;
        int available;
        int first;
        std::vector<int> widths;
    };
    const std::vector<Case> cases = {
        // The flexible Title takes what is left over.
        {"sessions, room to spare", false, 0, 0, 77, 0, {3, 27, 8, 8, 5, 16}},
        // Updated does not fit at its minimum: hidden, and Title takes the rest.
        {"sessions, last column hidden", false, 0, 0, 57, 0, {3, 25, 8, 8, 5}},
        {"sessions, title narrowed to fit", false, 0, 0, 37, 0, {3, 12, 8, 8}},
        {"sessions, exact fit", false, 1, 0, 27, 0, {2, 13, 8}},
        // Scrolled right just far enough to show the current column whole.
        {"sessions, scrolled to Updated", false, 5, 0, 37, 3, {12, 5, 16}},
        // Moving left keeps the stored scroll while the current column is shown.
        {"sessions, stays scrolled", false, 4, 3, 37, 3, {11, 6, 16}},
        {"sessions, scrolls back one", false, 2, 3, 37, 2, {20, 8, 5}},
        {"shrink, no need", true, 0, 0, 91, 0, {3, 20, 20, 20, 20}},
        {"shrink, later of equal ranks first", true, 0, 0, 77, 0, {3, 20, 20, 6, 20}},
        {"shrink, both rank 2 then rank 1", true, 0, 0, 60, 0, {3, 19, 5, 5, 20}},
        {"shrink, down to rank 0", true, 0, 0, 35, 0, {3, 5, 5, 5, 9}},
        {"shrink, column hidden and the rest narrowed", true, 0, 0, 28, 0, {3, 9, 5, 5}},
        {"shrink, current column kept whole", true, 2, 0, 28, 1, {6, 20}},
        // Too narrow for the current column alone: it is drawn and cut at the edge.
        {"shrink, current wider than the room", true, 4, 0, 3, 4, {5}},
    };
    const Table sessions = five_chats();
    const Table shrink = shrink_table();
    for (const Case& c : cases) {
        const Table& table = c.shrink ? shrink : sessions;
        const ColumnLayout layout = layout_columns(table.columns, table.rows, c.current, c.stored_first, c.available);
        EXPECT_EQ(layout.first, c.first) << c.name;
        EXPECT_EQ(layout.widths, c.widths) << c.name;
    }
}

TEST(LayoutColumns, MinimumWidthWinsOverTheRoom) {
    Table table;
    table.columns = {{"Name", "", 12, 20, 1, false, true, true}};
    const ColumnLayout layout = layout_columns(table.columns, table.rows, 0, 0, 5);
    EXPECT_EQ(layout.widths, std::vector<int>{12});
    EXPECT_FALSE(layout.hidden_left());
    EXPECT_FALSE(layout.hidden_right());
}

}  // namespace
}  // namespace kelvo
