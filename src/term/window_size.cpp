/*
 * Works out the terminal window's size by trying sources in turn: the COLUMNS and LINES
 * environment values, then the output of stty asked for its size, then its full settings list, and
 * last WindowSize's defaults. Both stty parsers share size_number, which accepts only plain
 * decimal digits from 1 to 1000, so a zero, a sign or a huge value makes that source fail rather
 * than be clamped. The settings parser cuts the output into settings at ";" or line breaks, cuts
 * each setting into words at white space and "=", and reads the number beside a keyword.
 */
#include "term/window_size.h"

#include <string>
#include <vector>

#include "term/screen_side.h"

namespace kelvo {
namespace {

// The same six characters as std::isspace in the C locale, without depending on the current
// locale.
bool is_space(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }

// Decimal digits only, from 1 to 1000.
std::optional<int> size_number(std::string_view text) {
    if (text.empty()) return std::nullopt;
    int number = 0;
    for (const char c : text) {
        if (c < '0' || c > '9') return std::nullopt;
        number = number * 10 + (c - '0');
        // Checked after each digit, so number never goes above 10009 before it is refused and a
        // long run of digits cannot overflow int: "1001" fails at its fourth digit.
        if (number > 1000) return std::nullopt;
    }
    // Zero, written as "0" or "000", is refused, since a window side must be at least 1.
    if (number < 1) return std::nullopt;
    return number;
}

// The number beside the word within one setting of the output (settings end at ";" or a line
// break): after it, as in "rows 24;", else before it, as in "24 rows;".
std::optional<int> number_next_to(std::string_view output, std::string_view word) {
    std::size_t start = 0;
    // The <= lets a last setting with no ";" or line break after it still be read; when the output
    // ends in a separator, one empty setting is scanned before start passes the end.
    while (start <= output.size()) {
        std::size_t end = output.find_first_of(";\n", start);
        if (end == std::string_view::npos) end = output.size();
        const std::string_view setting = output.substr(start, end - start);
        std::vector<std::string_view> parts;
        std::size_t i = 0;
        while (i < setting.size()) {
            while (i < setting.size() && (is_space(setting[i]) || setting[i] == '=')) ++i;
            std::size_t j = i;
            while (j < setting.size() && !is_space(setting[j]) && setting[j] != '=') ++j;
            if (j > i) parts.push_back(setting.substr(i, j - i));
            i = j;
        }
        for (std::size_t k = 0; k < parts.size(); ++k) {
            // Only whole, case-sensitive words match, so "Rows" or "xrows" is not taken for
            // "rows".
            if (parts[k] != word) continue;
            if (k + 1 < parts.size()) {
                // The word after is tried before the word before, and if neither is a valid size
                // the search goes on: in "24 rows 0" the "0" is refused and 24 is returned.
                if (const std::optional<int> after = size_number(parts[k + 1])) return after;
            }
            if (k > 0) {
                if (const std::optional<int> before = size_number(parts[k - 1])) return before;
            }
        }
        start = end + 1;
    }
    return std::nullopt;
}

}  // namespace

// Splits on white space only; the output must hold exactly two words, rows then columns, so "24
// 80\n" gives 80 columns by 24 rows while "24" or "24 80 x" gives nothing.
std::optional<WindowSize> parse_stty_size(std::string_view output) {
    std::size_t i = 0;
    std::vector<std::string_view> numbers;
    while (i < output.size()) {
        while (i < output.size() && is_space(output[i])) ++i;
        std::size_t j = i;
        while (j < output.size() && !is_space(output[j])) ++j;
        if (j > i) numbers.push_back(output.substr(i, j - i));
        i = j;
    }
    if (numbers.size() != 2) return std::nullopt;
    const std::optional<int> rows = size_number(numbers[0]);
    const std::optional<int> columns = size_number(numbers[1]);
    if (!rows || !columns) return std::nullopt;
    // WindowSize lists columns first, the reverse of the rows-then-columns order in the text.
    return WindowSize{*columns, *rows};
}

std::optional<WindowSize> parse_stty_settings(std::string_view output) {
    const std::optional<int> rows = number_next_to(output, "rows");
    const std::optional<int> columns = number_next_to(output, "columns");
    if (!rows || !columns) return std::nullopt;
    return WindowSize{*columns, *rows};
}

WindowSize window_size(const Environment& environment, const SttyRunner& stty) {
    const std::optional<std::string> columns_text = environment.text("COLUMNS");
    const std::optional<std::string> lines_text = environment.text("LINES");
    // Both variables must be present and both must parse; one alone, or one that parse_screen_side
    // refuses, falls through to stty rather than mixing the two sources.
    if (columns_text && lines_text) {
        const std::optional<int> columns = parse_screen_side(*columns_text);
        const std::optional<int> rows = parse_screen_side(*lines_text);
        if (columns && rows) return WindowSize{*columns, *rows};
    }
    // If the run fails (the Result tests false) or its output does not parse, the next source is
    // tried.
    if (const Result<std::string> size = stty({"size"})) {
        if (const std::optional<WindowSize> found = parse_stty_size(*size)) return *found;
    }
    if (const Result<std::string> settings = stty({"-a"})) {
        if (const std::optional<WindowSize> found = parse_stty_settings(*settings)) return *found;
    }
    // A value-initialised WindowSize, that is, its defaults of 80 columns by 24 rows.
    return WindowSize{};
}

// Reads the running process's environment and runs stty for real; the two-argument form takes both
// as parameters so they can be replaced.
WindowSize window_size() { return window_size(Environment::process(), run_stty); }

}  // namespace kelvo
