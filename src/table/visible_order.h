// Which rows a table shows, in which order: the search or filter words pick the rows, and the
// sort orders them without disturbing the row builder's order among equal keys.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "table/table.h"

namespace kelvo {

// The query split at white space, each word in lower case. No words means every row is shown.
std::vector<std::string> query_words(std::string_view query_text);

// The row's key in that column: the one the row builder gave, else the lower-cased cell text;
// none when the row has neither.
std::optional<SortKey> sort_key_of(const TableRow& row, int column);

// Negative, zero or positive as a sorts before, with or after b: numbers before texts, numbers
// by value (incomparable values count as equal), texts byte by byte.
int compare_sort_keys(const SortKey& a, const SortKey& b);

// Indexes into table.rows of the rows to show, in order.
std::vector<std::size_t> visible_order(const Table& table, const TableState& state);

// The key of the row at the highlight position, or none when the position is past the end.
std::optional<std::string> highlighted_key(const Table& table, const TableState& state);

// A highlight past the last shown row moves to the last one (to 0 when none is shown).
void clamp_highlight(TableState& state, std::size_t shown_count);

}  // namespace kelvo
