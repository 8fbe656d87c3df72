/*
 * Builds the starting values of the sort form, the search prompt and the filter prompt from a
 * TableState, and writes the user's answers back into it. The sort form lists only sortable
 * columns, so sort_form_start maps the sorted column's index to a position among those headings.
 * apply_sort_form maps a chosen heading back to a column index. Applying a search or a filter
 * moves the highlight to the first row.
 */
#include "table/table_prompts.h"

#include "table/table_keys.h"
#include "text/utf8.h"

namespace kelvo {

SortFormStart sort_form_start(const std::vector<TableColumn>& columns, const TableState& state) {
    SortFormStart start;
    const bool sorted = state.is_sorted(columns.size());
    for (std::size_t i = 0; i < columns.size(); ++i) {
        if (!columns[i].sortable) continue;
        // The choice counts only sortable headings: columns A, B (not sortable) and C, sorted by
        // C, give the headings A and C and choice 1.
        if (sorted && static_cast<int>(i) == state.sort_column)
            start.column_choice = static_cast<int>(start.headings.size());
        start.headings.push_back(columns[i].heading);
    }
    // Descending is the second direction choice. With no sort, the form starts on ascending and on
    // column choice 0.
    start.direction_choice = sorted && state.sort_direction == SortDirection::Descending ? 1 : 0;
    return start;
}

std::optional<std::string> apply_sort_form(TableState& state, const std::vector<TableColumn>& columns,
                                           std::string_view heading, SortDirection direction,
                                           const GlyphSet& glyphs) {
    for (std::size_t i = 0; i < columns.size(); ++i) {
        // Every column is checked, sortable or not, and the first with a matching heading wins.
        if (columns[i].heading != heading) continue;
        state.sort_column = static_cast<int>(i);
        // Any direction other than Descending is stored as Ascending.
        state.sort_direction = direction == SortDirection::Descending ? SortDirection::Descending
                                                                      : SortDirection::Ascending;
        state.current_column = state.sort_column;
        std::string notice = "Sorted by " + columns[i].heading + " ";
        append_utf8(notice, state.sort_direction == SortDirection::Ascending ? glyphs.up_triangle
                                                                             : glyphs.down_triangle);
        return notice;
    }
    return std::nullopt;
}

QueryPrompt search_prompt(const TableState& state, std::string_view page_name) {
    QueryPrompt prompt;
    prompt.title = "Search " + std::string(page_name);
    prompt.label = kSearchLabel;
    prompt.help = kSearchHelp;
    // Filter text is not carried over into the search prompt.
    if (state.query_mode == QueryMode::Search) prompt.text = state.query_text;
    return prompt;
}

void apply_search(TableState& state, std::string text) {
    state.query_mode = QueryMode::Search;
    state.query_text = std::move(text);
    state.highlight = 0;
}

Result<QueryPrompt> filter_prompt(const std::vector<TableColumn>& columns, const TableState& state) {
    const int column = state.current_column;
    if (column < 0 || static_cast<std::size_t>(column) >= columns.size() ||
        columns[static_cast<std::size_t>(column)].heading.empty())
        return fail(kCannotFilterText);
    const std::string& heading = columns[static_cast<std::size_t>(column)].heading;
    QueryPrompt prompt;
    prompt.title = "Filter " + heading;
    prompt.label = heading;
    prompt.help = kFilterHelp;
    // The field starts filled only when this same column is already being filtered.
    if (state.query_mode == QueryMode::Filter && state.filter_column == column) prompt.text = state.query_text;
    return prompt;
}

void apply_filter(TableState& state, std::string text) {
    // An empty filter falls back to search mode with no words, which shows every row.
    if (text.empty()) {
        state.query_mode = QueryMode::Search;
        state.query_text.clear();
    } else {
        state.query_mode = QueryMode::Filter;
        state.filter_column = state.current_column;
        state.query_text = std::move(text);
    }
    state.highlight = 0;
}

}  // namespace kelvo
