// The words that describe a table's rows: counts with the page's noun, and the line that
// describes the search or filter in force.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "table/table.h"

namespace kelvo {

// What a table's rows are: "chat" and "chats", "server" and "servers", ...
struct TableNoun {
    std::string singular;
    std::string plural;
};

// "1 chat", "12,345 chats": the singular only for exactly one.
std::string count_text(std::size_t count, const TableNoun& noun);

// While a query is set: 'Search "{}" in every column   {} of {}   Esc clears' or
// 'Filter "{}" in {heading}   {} of {}   Esc clears'. Without one, nothing: the page shows its
// own line instead.
std::optional<std::string> query_line(const std::vector<TableColumn>& columns, const TableState& state,
                                      std::size_t shown_count, std::size_t row_count, const TableNoun& noun);

}  // namespace kelvo
