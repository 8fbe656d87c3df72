// What the table asks the form widget for: the sort form, the search prompt and the filter
// prompt, with their texts and starting values, and how their results change the TableState.
// The forms themselves are built by the application from these descriptions.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "result.h"
#include "table/table.h"
#include "ui/glyphs.h"

namespace kelvo {

inline constexpr int kSortFormWidth = 46;
inline constexpr const char* kSortFormTitle = "Sort";
inline constexpr const char* kSortColumnKey = "col";
inline constexpr const char* kSortColumnLabel = "Column";
inline constexpr const char* kSortColumnHelp = "The column to sort by.";
inline constexpr const char* kSortDirectionKey = "dir";
inline constexpr const char* kSortDirectionLabel = "Direction";
inline constexpr const char* kSortDirectionHelp = "Ascending runs A to Z and small to large.";
// The direction choices, in this order.
inline constexpr const char* kAscendingLabel = "Ascending";
inline constexpr const char* kDescendingLabel = "Descending";

inline constexpr int kQueryPromptWidth = 52;
inline constexpr const char* kQueryFieldKey = "q";
inline constexpr const char* kSearchLabel = "Find";
inline constexpr const char* kSearchHelp =
    "Words to look for in any column. Several words must all match. Empty shows everything.";
inline constexpr const char* kFilterHelp =
    "Words to look for in this column only. Several words must all match. Empty shows everything.";

struct SortFormStart {
    std::vector<std::string> headings;  // of the sortable columns, in order
    int column_choice = 0;              // index into headings
    int direction_choice = 0;           // 0 ascending, 1 descending
};

// The choices start on the current sort, else on the first sortable column ascending.
SortFormStart sort_form_start(const std::vector<TableColumn>& columns, const TableState& state);

// Sorts by the first column with that heading in that direction and makes it current. Returns
// the notice "Sorted by {heading} {arrow}", or nothing when no column has the heading.
std::optional<std::string> apply_sort_form(TableState& state, const std::vector<TableColumn>& columns,
                                           std::string_view heading, SortDirection direction,
                                           const GlyphSet& glyphs);

// A one-field prompt: the search prompt or the filter prompt.
struct QueryPrompt {
    std::string title;
    std::string label;
    std::string help;
    std::string text;  // what the field starts with
};

// "Search {page}" with the page's name in lower case; starts with the current search text.
QueryPrompt search_prompt(const TableState& state, std::string_view page_name);

// Search mode with the text as typed; the highlight goes to the first row.
void apply_search(TableState& state, std::string text);

// "Filter {heading}" for the current column; refused when the column has no heading.
Result<QueryPrompt> filter_prompt(const std::vector<TableColumn>& columns, const TableState& state);

// Filter mode on the current column with the text; an empty text is search mode with no query.
// The highlight goes to the first row.
void apply_filter(TableState& state, std::string text);

}  // namespace kelvo
