// How wide each table column is drawn and which columns fit: natural widths from the headings
// and cells, the current column always shown whole, scrolling sideways to reach it, and
// narrowing by shrink rank when the columns do not fit.
#pragma once

#include <vector>

#include "table/table.h"

namespace kelvo {

struct ColumnLayout {
    int first = 0;            // index of the leftmost drawn column
    std::vector<int> widths;  // widths of the drawn columns, from `first` on
    int column_count = 0;     // all columns of the table

    int end() const { return first + static_cast<int>(widths.size()); }
    bool hidden_left() const { return first > 0; }
    bool hidden_right() const { return end() < column_count; }
};

// The wider of the (short, else full) heading plus 2 and the widest cell over all rows.
int natural_column_width(const std::vector<TableColumn>& columns, const std::vector<TableRow>& rows, int column);

// Lays the columns out within `available` columns (two columns of gap between neighbours).
// `stored_first` is the leftmost column of the last drawing, so the table only scrolls sideways
// as far as the current column needs.
ColumnLayout layout_columns(const std::vector<TableColumn>& columns, const std::vector<TableRow>& rows,
                            int current_column, int stored_first, int available);

}  // namespace kelvo
