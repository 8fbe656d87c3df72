/*
 * Turns keys, clicks and wheel turns into changes to a TableState, or into requests that the
 * application must carry out. Each key is looked up in a static list of rows. A row binds some
 * keys to an action that receives a ShownTable, which holds the table, its state and how many rows
 * the search and filter leave. table_key, click_row and wheel_table each count those rows through
 * visible_order and clamp the highlight before acting, so every action starts from a highlight
 * inside the shown rows. Sorting always goes through sort_by_column, which the o and s keys, the
 * Alt digits and heading clicks share.
 */
#include "table/table_keys.h"

#include <algorithm>

#include "table/visible_order.h"
#include "text/utf8.h"

namespace kelvo {
namespace {

// The highest valid highlight. With no rows shown it is 0, so the clamp range never becomes empty
// (0 to -1).
int last_position(std::size_t shown) { return shown == 0 ? 0 : static_cast<int>(shown) - 1; }

void move_highlight(TableState& state, std::size_t shown, long long by) {
    // The sum is taken in long long so that a large step cannot overflow int. Example: highlight
    // 3, 10 shown, by -5 gives -2, clamped to 0; by +20 gives 23, clamped to 9.
    const long long moved = static_cast<long long>(state.highlight) + by;
    state.highlight = static_cast<int>(std::clamp<long long>(moved, 0, last_position(shown)));
}

void move_current_column(TableState& state, std::size_t column_count, int by) {
    // The same clamp, for columns: with no columns the current column stays at 0.
    const int last = column_count == 0 ? 0 : static_cast<int>(column_count) - 1;
    state.current_column = std::clamp(state.current_column + by, 0, last);
}

// Every helper here marks the key used; only a default TableKeyResult says that it was not.
TableKeyResult used() { return TableKeyResult{true, TableRequest::None, std::nullopt}; }
TableKeyResult used(std::optional<std::string> notice) {
    return TableKeyResult{true, TableRequest::None, std::move(notice)};
}
TableKeyResult request(TableRequest what) { return TableKeyResult{true, what, std::nullopt}; }

bool column_exists(const std::vector<TableColumn>& columns, int column) {
    return column >= 0 && static_cast<std::size_t>(column) < columns.size();
}

TableKeyResult sort_by_alt_digit(ShownTable& at, const KeyEvent& key) {
    // Alt digits count from 1, so Alt-3 picks column index 2. Only 1 to 9 are bound, so digit is
    // at least 1 here.
    const int digit = static_cast<int>(key.ch - U'0');
    // A digit equal to the column count is the last column, so only larger digits are refused,
    // e.g. Alt-5 on 4 columns.
    if (static_cast<std::size_t>(digit) > at.table.columns.size())
        return used("There is no column " + std::to_string(digit) + ".");
    // The column becomes current before sorting, so it stays current even when sort_by_column
    // refuses it as unsortable.
    at.state.current_column = digit - 1;
    return used(sort_by_column(at.state, at.table.columns, at.state.current_column));
}

}  // namespace

const std::vector<EveryTableKeyRow>& every_table_keys() {
    using namespace bind;
    // Built once, on the first call; table_key and every_table_key_list both read this same
    // vector.
    static const std::vector<EveryTableKeyRow> rows = {
        {{named(KeyKind::Up), ch('k'), named(KeyKind::Down), ch('j')},
         [](ShownTable& at, const KeyEvent& key) {
             // Up and k step back one row; Down and j, the other keys of this row, step forward.
             move_highlight(at.state, at.shown, key.kind == KeyKind::Up || is_char(key, 'k') ? -1 : 1);
             return used();
         },
         "Up Down  j k", "Move the highlight."},
        {{named(KeyKind::PageUp), named(KeyKind::PageDown)},
         [](ShownTable& at, const KeyEvent& key) {
             // At least one row per page, so a zero or negative page height still moves the
             // highlight.
             const long long page = std::max(1, at.state.page_height);
             move_highlight(at.state, at.shown, key.kind == KeyKind::PageUp ? -page : page);
             return used();
         },
         "PgUp PgDn", "Move a page."},
        {{ch('g'), named(KeyKind::Home), ch('G'), named(KeyKind::End)},
         [](ShownTable& at, const KeyEvent& key) {
             // With nothing shown, End and G also land on 0.
             at.state.highlight = key.kind == KeyKind::Home || is_char(key, 'g') ? 0 : last_position(at.shown);
             return used();
         },
         "g G  Home End", "First and last row."},
        {{ch('h'), named(KeyKind::WordLeft), ch('l'), named(KeyKind::WordRight)},
         [](ShownTable& at, const KeyEvent& key) {
             const bool left = key.kind == KeyKind::WordLeft || is_char(key, 'h');
             move_current_column(at.state, at.table.columns.size(), left ? -1 : 1);
             return used();
         },
         "h l", "Move to the previous or next column (the heading is highlighted)."},
        {{ch('o'), ch('s')},
         [](ShownTable& at, const KeyEvent&) {
             return used(sort_by_column(at.state, at.table.columns, at.state.current_column));
         },
         "o  s", "Sort by the current column; again to turn the order round."},
        {{ch('O')}, [](ShownTable&, const KeyEvent&) { return request(TableRequest::OpenSortForm); }, "O",
         "Choose the column and the direction in a form."},
        {{ch('r')},
         [](ShownTable& at, const KeyEvent&) {
             TableState& state = at.state;
             // Reversing needs an active sort; otherwise the key is still used, only the hint
             // comes back, and the direction is left alone.
             if (!state.is_sorted(at.table.columns.size())) return used(kNothingSortedText);
             state.sort_direction = state.sort_direction == SortDirection::Ascending ? SortDirection::Descending
                                                                                     : SortDirection::Ascending;
             return used();
         },
         "r", "Reverse the sort."},
        {{alt('1'), alt('2'), alt('3'), alt('4'), alt('5'), alt('6'), alt('7'), alt('8'), alt('9')},
         sort_by_alt_digit, "Alt-1 .. Alt-9", "Sort by that column."},
        {{ch('/')}, [](ShownTable&, const KeyEvent&) { return request(TableRequest::OpenSearchPrompt); }, "/",
         "Search every column; every word must match somewhere."},
        {{ch('f')},
         [](ShownTable& at, const KeyEvent&) {
             const std::vector<TableColumn>& columns = at.table.columns;
             const int column = at.state.current_column;
             // The same test that filter_prompt makes, so the prompt opened by this request will
             // not be refused for this column.
             if (!column_exists(columns, column) || columns[static_cast<std::size_t>(column)].heading.empty())
                 return used(kCannotFilterText);
             return request(TableRequest::OpenFilterPrompt);
         },
         "f", "Filter on the current column only."},
        // Unused while there is nothing to clear, so the page may act on it.
        {{named(KeyKind::Esc)},
         [](ShownTable& at, const KeyEvent&) {
             // A query of only white space counts as nothing to clear; the key is then not used,
             // which leaves Esc to the page.
             if (trim_white_space(at.state.query_text).empty()) return TableKeyResult{};
             at.state.query_text.clear();
             // Back to search mode, so no empty filter is left set on the filter column.
             at.state.query_mode = QueryMode::Search;
             return used(kSearchClearedText);
         },
         "Esc", "Clear the search or filter."},
        {{ch('w')}, [](ShownTable&, const KeyEvent&) { return request(TableRequest::SaveEverything); }, "w",
         "Save everything now."},
    };
    return rows;
}

const KeyList& every_table_key_list() { return key_list_of<every_table_keys>(); }

TableKeyResult table_key(const Table& table, TableState& state, const KeyEvent& key) {
    // How many rows the search and filter leave, counted once per key before any action runs.
    ShownTable at{table, state, visible_order(table, state).size()};
    // Rows may have gone since the last key, so the highlight is pulled back before an action
    // moves it further.
    clamp_highlight(state, at.shown);
    const EveryTableKeyRow* row = row_for(every_table_keys(), key);
    // A key bound by no row returns the default result, with used false.
    return row != nullptr ? row->action(at, key) : TableKeyResult{};
}

std::optional<std::string> sort_by_column(TableState& state, const std::vector<TableColumn>& columns, int column) {
    if (!column_exists(columns, column) || !columns[static_cast<std::size_t>(column)].sortable)
        return kCannotSortText;
    // Sorting again by the same column flips the direction: ascending, then descending, then
    // ascending. Another column, or no sort yet, starts ascending.
    if (state.is_sorted(columns.size()) && state.sort_column == column) {
        state.sort_direction = state.sort_direction == SortDirection::Ascending ? SortDirection::Descending
                                                                                : SortDirection::Ascending;
    } else {
        state.sort_column = column;
        state.sort_direction = SortDirection::Ascending;
    }
    return std::nullopt;
}

std::optional<std::string> click_heading(TableState& state, const std::vector<TableColumn>& columns, int column) {
    // An index outside the columns leaves the current column alone, but sort_by_column still runs
    // and returns the refusal.
    if (column_exists(columns, column)) state.current_column = column;
    return sort_by_column(state, columns, column);
}

RowClick click_row(const Table& table, TableState& state, int position) {
    const std::size_t shown = visible_order(table, state).size();
    clamp_highlight(state, shown);
    // A position past the shown rows, such as a click below the last row, changes nothing.
    if (position < 0 || static_cast<std::size_t>(position) >= shown) return RowClick::Missed;
    // The highlight was clamped above, so this compares against a valid position.
    if (state.highlight == position) return RowClick::Activated;
    state.highlight = position;
    return RowClick::Highlighted;
}

void wheel_table(const Table& table, TableState& state, int rows) {
    const std::size_t shown = visible_order(table, state).size();
    // Clamping first makes the wheel move from the last shown row rather than from a stale
    // position beyond it.
    clamp_highlight(state, shown);
    move_highlight(state, shown, rows);
}

}  // namespace kelvo
