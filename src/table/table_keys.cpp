#include "table/table_keys.h"

#include <algorithm>

#include "table/visible_order.h"
#include "text/utf8.h"

namespace kelvo {
namespace {

int last_position(std::size_t shown) { return shown == 0 ? 0 : static_cast<int>(shown) - 1; }

void move_highlight(TableState& state, std::size_t shown, long long by) {
    const long long moved = static_cast<long long>(state.highlight) + by;
    state.highlight = static_cast<int>(std::clamp<long long>(moved, 0, last_position(shown)));
}

void move_current_column(TableState& state, std::size_t column_count, int by) {
    const int last = column_count == 0 ? 0 : static_cast<int>(column_count) - 1;
    state.current_column = std::clamp(state.current_column + by, 0, last);
}

TableKeyResult used() { return TableKeyResult{true, TableRequest::None, std::nullopt}; }
TableKeyResult used(std::optional<std::string> notice) {
    return TableKeyResult{true, TableRequest::None, std::move(notice)};
}
TableKeyResult request(TableRequest what) { return TableKeyResult{true, what, std::nullopt}; }

bool column_exists(const std::vector<TableColumn>& columns, int column) {
    return column >= 0 && static_cast<std::size_t>(column) < columns.size();
}

TableKeyResult alt_digit(const Table& table, TableState& state, int digit) {
    if (static_cast<std::size_t>(digit) > table.columns.size())
        return used("There is no column " + std::to_string(digit) + ".");
    state.current_column = digit - 1;
    return used(sort_by_column(state, table.columns, state.current_column));
}

TableKeyResult character_key(const Table& table, TableState& state, std::size_t shown, char32_t ch) {
    switch (ch) {
    case U'j': move_highlight(state, shown, 1); return used();
    case U'k': move_highlight(state, shown, -1); return used();
    case U'g': state.highlight = 0; return used();
    case U'G': state.highlight = last_position(shown); return used();
    case U'h': move_current_column(state, table.columns.size(), -1); return used();
    case U'l': move_current_column(state, table.columns.size(), 1); return used();
    case U'o':
    case U's': return used(sort_by_column(state, table.columns, state.current_column));
    case U'r':
        if (!state.is_sorted(table.columns.size())) return used(kNothingSortedText);
        state.sort_direction = state.sort_direction == SortDirection::Ascending ? SortDirection::Descending
                                                                                : SortDirection::Ascending;
        return used();
    case U'O': return request(TableRequest::OpenSortForm);
    case U'/': return request(TableRequest::OpenSearchPrompt);
    case U'f':
        if (!column_exists(table.columns, state.current_column) ||
            table.columns[static_cast<std::size_t>(state.current_column)].heading.empty())
            return used(kCannotFilterText);
        return request(TableRequest::OpenFilterPrompt);
    case U'w': return request(TableRequest::SaveEverything);
    default: return {};
    }
}

}  // namespace

TableKeyResult table_key(const Table& table, TableState& state, const KeyEvent& key) {
    const std::size_t shown = visible_order(table, state).size();
    clamp_highlight(state, shown);
    const long long page = std::max(1, state.page_height);

    switch (key.kind) {
    case KeyKind::Char: return character_key(table, state, shown, key.ch);
    case KeyKind::Alt:
        if (key.ch >= U'1' && key.ch <= U'9') return alt_digit(table, state, static_cast<int>(key.ch - U'0'));
        return {};
    case KeyKind::Down: move_highlight(state, shown, 1); return used();
    case KeyKind::Up: move_highlight(state, shown, -1); return used();
    case KeyKind::PageDown: move_highlight(state, shown, page); return used();
    case KeyKind::PageUp: move_highlight(state, shown, -page); return used();
    case KeyKind::Home: state.highlight = 0; return used();
    case KeyKind::End: state.highlight = last_position(shown); return used();
    case KeyKind::WordLeft: move_current_column(state, table.columns.size(), -1); return used();
    case KeyKind::WordRight: move_current_column(state, table.columns.size(), 1); return used();
    case KeyKind::Esc:
        if (trim_white_space(state.query_text).empty()) return {};
        state.query_text.clear();
        state.query_mode = QueryMode::Search;
        return used(kSearchClearedText);
    default: return {};
    }
}

std::optional<std::string> sort_by_column(TableState& state, const std::vector<TableColumn>& columns, int column) {
    if (!column_exists(columns, column) || !columns[static_cast<std::size_t>(column)].sortable)
        return kCannotSortText;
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
    if (column_exists(columns, column)) state.current_column = column;
    return sort_by_column(state, columns, column);
}

RowClick click_row(const Table& table, TableState& state, int position) {
    const std::size_t shown = visible_order(table, state).size();
    clamp_highlight(state, shown);
    if (position < 0 || static_cast<std::size_t>(position) >= shown) return RowClick::Missed;
    if (state.highlight == position) return RowClick::Activated;
    state.highlight = position;
    return RowClick::Highlighted;
}

void wheel_table(const Table& table, TableState& state, int rows) {
    const std::size_t shown = visible_order(table, state).size();
    clamp_highlight(state, shown);
    move_highlight(state, shown, rows);
}

}  // namespace kelvo
