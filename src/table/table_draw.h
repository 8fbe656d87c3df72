// Drawing a table page's content area: the bar of views, the sort bar with the row count, the
// headings, the rows with the highlight, the scroll markers and the texts of an empty table.
// Drawing also records where clicks land; settling first stores the scroll positions in the
// TableState.
#pragma once

#include <string>
#include <vector>

#include "table/query_line.h"
#include "table/table.h"
#include "ui/glyphs.h"
#include "ui/screen.h"
#include "ui/style.h"

namespace kelvo {

// The content rectangle: left column, width, first row, and the row below the last one.
struct TableArea {
    int x = 0;
    int y = 0;
    int width = 0;
    int bottom = 0;
};

// The look's styles for the roles a table draws in.
struct TableStyles {
    Style normal;
    Style dim;
    Style heading;
    Style key;
    Style accent;
    Style selected;
    Style selected_cell;
    Style current;
};

// What the page says around its rows.
struct TablePageText {
    std::vector<std::string> views;  // labels of the bar of views; empty: the page draws no bar
    int current_view = 0;
    TableNoun noun;
    std::string empty_text;  // shown when the table has no rows at all
};

enum class TableClickKind {
    View,      // index: the view
    NextView,  // the "v next view" hint: presses v
    Heading,   // index: the column; sorts by it
    Row,       // index: the position in the visible order
};

struct TableClick {
    int x = 0;
    int y = 0;
    int width = 0;
    TableClickKind kind = TableClickKind::Row;
    int index = 0;
};

// Stores in the state what the page shows in the area: the first column, the top row (moved just
// enough to keep the highlight in view) and the page height. Run before drawing.
void settle_table_page(const Table& table, TableState& state, const TablePageText& text, const TableArea& area);

// Draws the page into the area and returns its click targets, in the order drawn.
std::vector<TableClick> draw_table_page(Screen& screen, const Table& table, const TableState& state,
                                        const TablePageText& text, const TableArea& area,
                                        const TableStyles& styles, const GlyphSet& glyphs);

// The bar of views alone, on one row of the area; part of draw_table_page.
void draw_view_bar(Screen& screen, const std::vector<std::string>& views, int current_view, const TableArea& area,
                   const TableStyles& styles, const GlyphSet& glyphs, std::vector<TableClick>& clicks);

}  // namespace kelvo
