#include "table/column_layout.h"

#include <algorithm>

#include "text/width.h"

namespace kelvo {
namespace {

constexpr int kGap = 2;

std::size_t as_index(int index) { return static_cast<std::size_t>(index); }

// Sum of the floors from `start` up to `end` (exclusive) with their gaps.
int span_width(const std::vector<int>& floors, int start, int end) {
    int sum = 0;
    for (int i = start; i < end; ++i) sum += floors[as_index(i)] + (i > start ? kGap : 0);
    return sum;
}

// The end (exclusive) of the columns taken from `start` while their floors and gaps fit. The
// start column is always taken, so the current column is shown even when it alone is too wide.
int take_columns(const std::vector<int>& floors, int start, int available) {
    const int count = static_cast<int>(floors.size());
    int end = start + 1;
    int sum = floors[as_index(start)];
    while (end < count && sum + kGap + floors[as_index(end)] <= available) sum += kGap + floors[as_index(end++)];
    return end;
}

int drawn_width(const std::vector<int>& widths) {
    int sum = 0;
    for (int w : widths) sum += w;
    return sum + kGap * (static_cast<int>(widths.size()) - 1);
}

}  // namespace

int natural_column_width(const std::vector<TableColumn>& columns, const std::vector<TableRow>& rows, int column) {
    const TableColumn& def = columns[as_index(column)];
    int natural = static_cast<int>(text_width(def.short_heading.empty() ? def.heading : def.short_heading)) + 2;
    for (const TableRow& row : rows)
        if (as_index(column) < row.cells.size())
            natural = std::max(natural, static_cast<int>(text_width(row.cells[as_index(column)])));
    return natural;
}

ColumnLayout layout_columns(const std::vector<TableColumn>& columns, const std::vector<TableRow>& rows,
                            int current_column, int stored_first, int available) {
    ColumnLayout layout;
    const int count = static_cast<int>(columns.size());
    layout.column_count = count;
    if (count == 0) return layout;
    const int current = std::clamp(current_column, 0, count - 1);

    // Widths before fitting, and the floor below which fitting does not narrow a column.
    std::vector<int> widths(as_index(count));
    std::vector<int> floors(as_index(count));
    for (int i = 0; i < count; ++i) {
        const TableColumn& def = columns[as_index(i)];
        // The current column is not held to its maximum: it shows its whole text where it can.
        const int upper = i == current ? available : def.max_width;
        widths[as_index(i)] = std::max(def.min_width, std::min(natural_column_width(columns, rows, i), upper));
        floors[as_index(i)] = i == current ? widths[as_index(i)] : def.min_width;
    }

    // Scroll sideways only as far as needed to show the current column, then fill in to the left.
    int start = std::min(current, std::max(stored_first, 0));
    int end = take_columns(floors, start, available);
    while (current >= end) end = take_columns(floors, ++start, available);
    while (start > 0 && floors[as_index(start - 1)] + kGap + span_width(floors, start, end) <= available) --start;
    layout.first = start;
    layout.widths.assign(widths.begin() + start, widths.begin() + end);

    // Too wide: the highest shrink rank gives way first, the later column among equal ranks.
    for (int excess = drawn_width(layout.widths) - available; excess > 0;
         excess = drawn_width(layout.widths) - available) {
        int pick = -1;
        for (int i = start; i < end; ++i) {
            if (layout.widths[as_index(i - start)] <= floors[as_index(i)]) continue;
            if (pick < 0 || columns[as_index(i)].shrink_rank >= columns[as_index(pick)].shrink_rank) pick = i;
        }
        if (pick < 0) break;  // nothing can give way: the rows are cut at the edge
        int& width = layout.widths[as_index(pick - start)];
        width = std::max(floors[as_index(pick)], width - excess);
    }

    // Room left over goes to the first flexible column drawn, else the first drawn.
    if (const int rest = available - drawn_width(layout.widths); rest > 0) {
        int receiver = start;
        for (int i = start; i < end; ++i) {
            if (columns[as_index(i)].flexible) {
                receiver = i;
                break;
            }
        }
        layout.widths[as_index(receiver - start)] += rest;
    }
    return layout;
}

}  // namespace kelvo
