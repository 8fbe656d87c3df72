/*
 * Builds the count text and the query status line from the table state, with digits grouped by
 * group_digits.
 */
#include "table/query_line.h"

#include "text/digit_groups.h"

namespace kelvo {

std::string count_text(std::size_t count, const TableNoun& noun) {
    return group_digits(count) + " " + (count == 1 ? noun.singular : noun.plural);
}

std::optional<std::string> query_line(const std::vector<TableColumn>& columns, const TableState& state,
                                      std::size_t shown_count, std::size_t row_count, const TableNoun& noun) {
    if (!state.has_query()) return std::nullopt;
    std::string line;
    if (state.query_mode == QueryMode::Filter) {
        // A filter column outside the columns leaves the heading empty, so the line reads 'in'
        // followed straight by the counts.
        const bool known = state.filter_column >= 0 && static_cast<std::size_t>(state.filter_column) < columns.size();
        line = "Filter \"" + state.query_text + "\" in " +
               (known ? columns[static_cast<std::size_t>(state.filter_column)].heading : std::string());
    } else {
        line = "Search \"" + state.query_text + "\" in every column";
    }
    // With 3 of 12,345 rows shown, the tail reads '   3 of 12,345 chats   Esc clears'.
    line += "   " + group_digits(shown_count) + " of " + count_text(row_count, noun) + "   Esc clears";
    return line;
}

}  // namespace kelvo
