/*
 * Draws a table page from the top down: an optional bar of views, the sort bar, a heading row,
 * then data rows in the visible order. settle_table_page computes the column layout and top row
 * and writes them into the TableState. draw_table_page takes the state read-only and recomputes
 * both from those stored values, which lets the scroll position carry from one drawing to the
 * next. Click targets are appended as things are drawn: any from the view bar, then headings, then
 * rows.
 */
#include "table/table_draw.h"

#include <algorithm>

#include "table/column_layout.h"
#include "table/visible_order.h"
#include "text/digit_groups.h"
#include "text/utf8.h"
#include "text/width.h"

namespace kelvo {
namespace {

std::size_t cell_index(int index) { return static_cast<std::size_t>(index); }

// The text fitted to the width with the ellipsis and padded with spaces to it, set against the
// left or right edge.
std::string aligned(std::string_view text, int width, bool right, char32_t ellipsis) {
    // A zero or negative width gives an empty string.
    if (width <= 0) return {};
    std::string fitted = fit_width(text, cell_index(width), ellipsis);
    // Width 8 with fitted text 5 cells wide pads 3 spaces: before the text when right-aligned,
    // after it otherwise.
    const std::string pad(cell_index(std::max(0, width - static_cast<int>(text_width(fitted)))), ' ');
    return right ? pad + fitted : fitted + pad;
}

void fill_row(Screen& screen, int from, int to, int row, const Style& style) {
    for (int c = from; c < to; ++c) put_char(screen, c, row, U' ', style);
}

std::string arrow_text(SortDirection direction, const GlyphSet& glyphs) {
    return utf8_encode(direction == SortDirection::Descending ? glyphs.down_triangle : glyphs.up_triangle);
}

void draw_sort_bar(Screen& screen, const Table& table, const TableState& state, std::size_t shown,
                   const TableNoun& noun, const TableArea& area, int row, const TableStyles& styles,
                   const GlyphSet& glyphs) {
    const int edge = area.x + area.width;
    std::string count = count_text(table.rows.size(), noun);
    // While a query is set the count becomes "shown of total", e.g. "3 of 12,345 chats".
    if (state.has_query()) count = group_digits(shown) + " of " + count;
    const int count_width = static_cast<int>(text_width(count));
    // The count is drawn only when it and two more cells fit in the area width.
    const bool show_count = count_width + 2 <= area.width;
    // The description stops a column short of the count rather than running into it.
    const int limit = show_count ? edge - count_width - 1 : edge;

    int c = area.x;
    auto put = [&](std::string_view text, const Style& style) {
        // Each put starts at the column the previous one returned and stops at limit, so the
        // description is cut rather than overwriting the count.
        c = put_text_until(screen, c, row, limit, text, style);
    };
    if (state.is_sorted(table.columns.size())) {
        put("Sorted by ", styles.dim);
        const std::string& heading = table.columns[cell_index(state.sort_column)].heading;
        put(heading + " " + arrow_text(state.sort_direction, glyphs), styles.accent);
        put(" ", styles.dim);
        put("o", styles.key);
        put(" changes it", styles.dim);
    } else {
        put("Original order ", styles.dim);
        put("o", styles.key);
        put(" sorts by the current column", styles.dim);
    }
    if (show_count) put_text_right(screen, edge, row, count, state.has_query() ? styles.accent : styles.dim);
}

// The heading text: the full heading, else the short one, whichever fits first; the sort column's
// texts carry the arrow. When none fits the last one is cut with the ellipsis.
std::string heading_text(const TableColumn& column, bool sorted_here, SortDirection direction, int width,
                         const GlyphSet& glyphs) {
    std::vector<std::string> candidates;
    // The full heading is tried before the short one, and empty ones are skipped; when both are
    // empty the heading is blank.
    for (const std::string* text : {&column.heading, &column.short_heading})
        if (!text->empty()) candidates.push_back(sorted_here ? *text + " " + arrow_text(direction, glyphs) : *text);
    for (const std::string& text : candidates)
        if (static_cast<int>(text_width(text)) <= width) return text;
    // At width 5, "Messages" (8 cells) fails and "Msgs" (4) is taken; at width 3 both fail, so
    // "Msgs" is returned and aligned cuts it with the ellipsis.
    return candidates.empty() ? std::string() : candidates.back();
}

// The row of the sort bar: below the bar of views when there is one.
int sort_bar_row(const TablePageText& text, const TableArea& area) { return text.views.empty() ? area.y : area.y + 1; }

// Whether the area has room for the sort bar, headings and rows.
bool has_rows(const TablePageText& text, const TableArea& area) {
    // More than two rows from the sort bar's row to the bottom means the sort bar, the heading and
    // at least one data row fit; an area narrower than 8 cells draws no table.
    return area.width > 0 && area.bottom > area.y && area.bottom - sort_bar_row(text, area) > 2 && area.width > 7;
}

ColumnLayout column_layout(const Table& table, const TableState& state, const TableArea& area) {
    // Three cells are kept back: two at the left for the row pointer, and one at the right for the
    // scroll markers.
    return layout_columns(table.columns, table.rows, state.current_column, state.first_column, area.width - 3);
}

// The top row: scrolled just enough to keep the highlight in view, and no further than needed.
int top_row(const TableState& state, int shown, int page) {
    const int highlight = std::clamp(state.highlight, 0, std::max(shown - 1, 0));
    int top = std::clamp(state.top_row, 0, highlight);
    // With page 10, stored top 0 and highlight 14, top becomes 5, which puts the highlight on the
    // last drawn row.
    if (highlight >= top + page) top = highlight - page + 1;
    // When the rows end before the page does, top moves back to fill it: 20 shown, page 10 and top
    // 15 give 10.
    if (shown - top < page) top = std::max(0, shown - page);
    return top;
}

}  // namespace

void settle_table_page(const Table& table, TableState& state, const TablePageText& text, const TableArea& area) {
    if (!has_rows(text, area)) return;
    // Storing the leftmost column lets the next layout scroll from it rather than jump.
    state.first_column = column_layout(table, state, area).first;
    const int page = area.bottom - (sort_bar_row(text, area) + 2);
    state.top_row = top_row(state, static_cast<int>(visible_order(table, state).size()), page);
    state.page_height = page;
}

std::vector<TableClick> draw_table_page(Screen& screen, const Table& table, const TableState& state,
                                        const TablePageText& text, const TableArea& area,
                                        const TableStyles& styles, const GlyphSet& glyphs) {
    std::vector<TableClick> clicks;
    if (area.width <= 0 || area.bottom <= area.y) return clicks;
    const int x = area.x;
    const int edge = area.x + area.width;

    const int sort_row = sort_bar_row(text, area);
    if (!text.views.empty()) draw_view_bar(screen, text.views, text.current_view, area, styles, glyphs, clicks);
    // In an area too small for rows, only the view bar is drawn.
    if (!has_rows(text, area)) return clicks;

    const std::vector<std::size_t> order = visible_order(table, state);
    draw_sort_bar(screen, table, state, order.size(), text.noun, area, sort_row, styles, glyphs);

    // Headings.
    const int heading_row = sort_row + 1;
    const ColumnLayout layout = column_layout(table, state, area);
    const bool sorted = state.is_sorted(table.columns.size());
    std::vector<int> starts;
    int column_x = x + 2;
    for (std::size_t k = 0; k < layout.widths.size(); ++k) {
        const int index = layout.first + static_cast<int>(k);
        const int width = layout.widths[k];
        const TableColumn& column = table.columns[cell_index(index)];
        const std::string heading =
            heading_text(column, sorted && state.sort_column == index, state.sort_direction, width, glyphs);
        put_text_until(screen, column_x, heading_row, edge,
                       aligned(heading, width, column.right_aligned, glyphs.ellipsis),
                       index == state.current_column ? styles.current : styles.heading);
        // The click target covers the column and its two-cell gap but stops at the area's edge.
        const int target = std::min(width + 2, edge - column_x);
        if (target > 0) clicks.push_back(TableClick{column_x, heading_row, target, TableClickKind::Heading, index});
        starts.push_back(column_x);
        column_x += width + 2;
    }
    // The outer cells of the heading row mark columns scrolled out of view on each side.
    if (layout.hidden_left()) put_char(screen, x, heading_row, U'<', styles.normal);
    if (layout.hidden_right()) put_char(screen, edge - 1, heading_row, U'>', styles.normal);

    // Rows.
    const int first_data_row = sort_row + 2;
    const int page = area.bottom - first_data_row;
    const int shown = static_cast<int>(order.size());
    // Clamped as in top_row, so the lit row is the one that was kept in view.
    const int highlight = std::clamp(state.highlight, 0, std::max(shown - 1, 0));
    const int top = top_row(state, shown, page);

    for (int r = 0; r < page && top + r < shown; ++r) {
        const int position = top + r;
        const int y = first_data_row + r;
        const TableRow& row = table.rows[order[cell_index(position)]];
        const bool lit = position == highlight;
        if (lit) {
            // The highlighted row is filled across the whole area width, with the pointer glyph in
            // its first cell.
            fill_row(screen, x, edge, y, styles.selected);
            put_char(screen, x, y, glyphs.pointer, styles.selected);
        }
        for (std::size_t k = 0; k < layout.widths.size(); ++k) {
            const int index = layout.first + static_cast<int>(k);
            Style style = row.row_style.value_or(styles.normal);
            if (lit) {
                // On the highlighted row the current column's cell gets selected_cell and every
                // other cell selected; this overrides row and cell styles.
                style = index == state.current_column ? styles.selected_cell : styles.selected;
            } else if (cell_index(index) < row.cell_styles.size() && row.cell_styles[cell_index(index)]) {
                style = *row.cell_styles[cell_index(index)];
            }
            // A row with fewer cells than columns shows blanks for the missing ones.
            const std::string_view cell = cell_index(index) < row.cells.size() ? std::string_view(row.cells[cell_index(index)]) : "";
            const bool right = table.columns[cell_index(index)].right_aligned;
            put_text_until(screen, starts[k], y, edge, aligned(cell, layout.widths[k], right, glyphs.ellipsis), style);
        }
        // The target spans the whole area width and carries the position in the visible order, not
        // the index into table.rows.
        clicks.push_back(TableClick{x, y, area.width, TableClickKind::Row, position});
    }
    // Arrows in the rightmost cell mark rows hidden above the first drawn row and below the last.
    if (top > 0) put_char(screen, edge - 1, first_data_row, glyphs.up_arrow, styles.normal);
    if (top + page < shown) put_char(screen, edge - 1, area.bottom - 1, glyphs.down_arrow, styles.normal);

    if (shown == 0 && first_data_row + 1 < area.bottom) {
        // A table with no rows shows the page's empty_text; a table whose rows exist but where
        // none are visible gets the no-match message with the page's plural noun.
        const std::string empty = table.rows.empty()
                                      ? text.empty_text
                                      : "No " + text.noun.plural + " match. Press Esc to clear the search.";
        put_text_until(screen, x + 2, first_data_row + 1, edge, empty, styles.normal);
    }
    return clicks;
}

}  // namespace kelvo
