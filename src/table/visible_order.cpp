/*
 * Picks the rows a table shows and puts them in order. query_words splits the query into
 * lower-case words. row_matches keeps a row when every word appears in it: in the filter column
 * alone, or in any cell in search mode. visible_order then sorts the kept indexes by each row's
 * key from sort_key_of, compared by compare_sort_keys. The order is not stored; callers recompute
 * it from the Table and TableState when they need it.
 */
#include "table/visible_order.h"

#include <algorithm>
#include <cmath>

#include "text/lower_case.h"
#include "text/utf8.h"

namespace kelvo {
namespace {

// A substring test on text already in lower case: "ab" matches inside "cab".
bool contains_every_word(std::string_view lowered, const std::vector<std::string>& words) {
    return std::all_of(words.begin(), words.end(),
                       [&](const std::string& word) { return lowered.find(word) != std::string_view::npos; });
}

bool row_matches(const TableRow& row, const TableState& state, const std::vector<std::string>& words) {
    if (words.empty()) return true;
    if (state.query_mode == QueryMode::Filter) {
        // A filter column past the row's cells hides the row.
        if (state.filter_column < 0 || static_cast<std::size_t>(state.filter_column) >= row.cells.size())
            return false;
        return contains_every_word(lower_case(row.cells[static_cast<std::size_t>(state.filter_column)]), words);
    }
    std::vector<std::string> lowered;
    lowered.reserve(row.cells.size());
    for (const std::string& cell : row.cells) lowered.push_back(lower_case(cell));
    // In search mode the words may match different cells: "red big" keeps a row with "Red" in one
    // cell and "BIG" in another.
    return std::all_of(words.begin(), words.end(), [&](const std::string& word) {
        return std::any_of(lowered.begin(), lowered.end(),
                           [&](const std::string& cell) { return cell.find(word) != std::string::npos; });
    });
}

}  // namespace

std::vector<std::string> query_words(std::string_view query_text) {
    std::vector<std::string> words;
    std::string word;
    std::size_t pos = 0;
    while (pos < query_text.size()) {
        const std::size_t start = pos;
        // decode_utf8 moves pos past one character, so the word gets the original bytes from start
        // to pos.
        const char32_t ch = decode_utf8(query_text, pos);
        if (is_white_space(ch)) {
            if (!word.empty()) words.push_back(lower_case(word));
            word.clear();
        } else {
            word.append(query_text.substr(start, pos - start));
        }
    }
    // Keeps the last word when the query does not end in white space; runs of white space never
    // make empty words.
    if (!word.empty()) words.push_back(lower_case(word));
    return words;
}

std::optional<SortKey> sort_key_of(const TableRow& row, int column) {
    if (column < 0) return std::nullopt;
    const auto index = static_cast<std::size_t>(column);
    // A key given by the row builder wins over the cell text.
    if (index < row.sort_keys.size() && row.sort_keys[index]) return row.sort_keys[index];
    if (index < row.cells.size()) return SortKey(lower_case(row.cells[index]));
    return std::nullopt;
}

int compare_sort_keys(const SortKey& a, const SortKey& b) {
    const double* an = std::get_if<double>(&a);
    const double* bn = std::get_if<double>(&b);
    if (an && bn) {
        if (*an < *bn) return -1;
        if (*bn < *an) return 1;
        return 0;  // equal, or incomparable (NaN)
    }
    // A number sorts before any text.
    if (an) return -1;
    if (bn) return 1;
    const int order = std::get<std::string>(a).compare(std::get<std::string>(b));
    return order < 0 ? -1 : (order > 0 ? 1 : 0);
}

std::vector<std::size_t> visible_order(const Table& table, const TableState& state) {
    const std::vector<std::string> words = query_words(state.query_text);
    std::vector<std::size_t> order;
    order.reserve(table.rows.size());
    for (std::size_t i = 0; i < table.rows.size(); ++i)
        if (row_matches(table.rows[i], state, words)) order.push_back(i);

    if (!state.is_sorted(table.columns.size())) return order;

    // Keys are worked out once per row, not once per comparison.
    std::vector<std::optional<SortKey>> keys(table.rows.size());
    // Only rows that passed the query get keys; the others stay empty and are never compared.
    for (std::size_t i : order) keys[i] = sort_key_of(table.rows[i], state.sort_column);
    const bool descending = state.sort_direction == SortDirection::Descending;
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
        const auto& ka = keys[a];
        const auto& kb = keys[b];
        // A row without a key never moves ahead of another row, in either direction.
        if (!ka) return false;
        if (!kb) return true;
        const int c = compare_sort_keys(*ka, *kb);
        // Descending tests c > 0 rather than swapping the arguments, so equal keys keep the
        // builder's order either way.
        return descending ? c > 0 : c < 0;
    });
    return order;
}

std::optional<std::string> highlighted_key(const Table& table, const TableState& state) {
    // A negative highlight is turned away before the cast to size_t.
    if (state.highlight < 0) return std::nullopt;
    const std::vector<std::size_t> order = visible_order(table, state);
    const auto position = static_cast<std::size_t>(state.highlight);
    if (position >= order.size()) return std::nullopt;
    return table.rows[order[position]].key;
}

void clamp_highlight(TableState& state, std::size_t shown_count) {
    const int last = shown_count == 0 ? 0 : static_cast<int>(shown_count) - 1;
    // This also lifts a negative highlight to 0.
    state.highlight = std::clamp(state.highlight, 0, last);
}

}  // namespace kelvo
