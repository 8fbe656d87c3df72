// The keys, clicks and wheel turns that work the same in every table. A page hands each key to
// its table first and handles it itself only when the table did not use it.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "keys/key_event.h"
#include "keys/key_table.h"
#include "table/table.h"

namespace kelvo {

// What the application has to do for a key the table used: the table cannot open forms or save.
enum class TableRequest {
    None,
    OpenSortForm,
    OpenSearchPrompt,
    OpenFilterPrompt,  // for the current column; the table has already checked it can be filtered
    SaveEverything,
};

struct TableKeyResult {
    bool used = false;
    TableRequest request = TableRequest::None;
    std::optional<std::string> notice;  // a status message of kind Notice
};

inline constexpr const char* kCannotSortText = "That column cannot be sorted.";
inline constexpr const char* kCannotFilterText = "That column cannot be filtered; h and l pick another.";
inline constexpr const char* kNothingSortedText = "Nothing is sorted yet; o sorts by the current column.";
inline constexpr const char* kSearchClearedText = "Search cleared.";

// Handles one key: the row of every_table_keys() that binds it, or not used. Whatever the key, a
// highlight past the last shown row is first moved back.
TableKeyResult table_key(const Table& table, TableState& state, const KeyEvent& key);

// What a table's key acts on: the table, its state and how many rows the search and filter leave.
struct ShownTable {
    const Table& table;
    TableState& state;
    std::size_t shown;
};

using TableAction = TableKeyResult (*)(ShownTable& table, const KeyEvent& key);
using EveryTableKeyRow = KeyRow<TableAction>;

// The keys of every table, and their help lines (the table pages list them after their own).
const std::vector<EveryTableKeyRow>& every_table_keys();
const KeyList& every_table_key_list();

// Sorted by the column already: the direction flips; otherwise the column ascending. The
// highlight keeps its position. Returns the refusal when the column cannot be sorted.
std::optional<std::string> sort_by_column(TableState& state, const std::vector<TableColumn>& columns, int column);

// A click on a heading: the column becomes current and is sorted by, or the refusal is returned.
std::optional<std::string> click_heading(TableState& state, const std::vector<TableColumn>& columns, int column);

// A click on a row: it is highlighted, or, when it already was, the click counts as Enter.
enum class RowClick { Highlighted, Activated, Missed };
RowClick click_row(const Table& table, TableState& state, int position);

// The wheel: the highlight moves by the given number of rows (negative is up), clamped.
void wheel_table(const Table& table, TableState& state, int rows);

}  // namespace kelvo
