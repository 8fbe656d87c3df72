// The data a table works on: its columns, the rows a page builds for it, and the state that a
// table keeps between keys (highlight, current column, sort, search or filter, scroll positions).
// A table holds no copy of the application's data: the page builds the rows again whenever they
// are needed, and only the TableState lasts.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "ui/style.h"

namespace kelvo {

struct TableColumn {
    std::string heading;        // may be empty
    std::string short_heading;  // used when the column is narrower than the heading; may be empty
    int min_width = 1;
    int max_width = 1;
    // 0 to 3: when the window is too narrow the highest rank is narrowed first (the later column
    // among equal ranks).
    int shrink_rank = 0;
    bool right_aligned = false;
    bool flexible = false;  // the first flexible column takes the width left over
    bool sortable = false;
};

// What a row is sorted by in one column: a number or a text. Numbers sort before texts.
using SortKey = std::variant<double, std::string>;

struct TableRow {
    std::string key;  // identifies the row's item: a chat id, a server name, a model name
    std::vector<std::string> cells;  // one display text per column
    // One per column; a missing or empty entry means the lower-cased text of the cell.
    std::vector<std::optional<SortKey>> sort_keys;
    // One per column; a missing or empty entry means the row style.
    std::vector<std::optional<Style>> cell_styles;
    // Empty means the look's normal style.
    std::optional<Style> row_style;
};

struct Table {
    std::vector<TableColumn> columns;
    std::vector<TableRow> rows;
};

enum class QueryMode { Search, Filter };
enum class SortDirection { None, Ascending, Descending };

struct TableState {
    QueryMode query_mode = QueryMode::Search;  // search: all columns; filter: the filter column
    int filter_column = 0;
    std::string query_text;  // as typed; empty means no query
    int sort_column = 0;
    SortDirection sort_direction = SortDirection::None;  // None is the row builder's order
    int highlight = 0;       // position in the visible order
    int current_column = 0;  // the column whose heading is highlighted
    int top_row = 0;         // set by the drawing: first visible-order position drawn
    int page_height = 0;     // set by the drawing: data rows it had room for
    int first_column = 0;    // set by the drawing: leftmost column drawn

    bool has_query() const { return !query_text.empty(); }
    // A sort is in force: a direction and a column that exists.
    bool is_sorted(std::size_t column_count) const {
        return sort_direction != SortDirection::None && sort_column >= 0 &&
               static_cast<std::size_t>(sort_column) < column_count;
    }
};

}  // namespace kelvo
