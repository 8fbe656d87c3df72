// Turning a byte offset into the line and column a person sees, and finding a key's line.
#include <algorithm>

#include "json/json.h"
#include "json/json_detail.h"

namespace kelvo {

std::string locate(std::string_view text, const JsonError& error) {
    // Clamping keeps an offset at or past the end, such as that of "unexpected end of input",
    // within the text.
    const std::size_t end = std::min(error.offset, text.size());
    std::size_t line = 1;
    std::size_t line_start = 0;
    for (std::size_t i = 0; i < end; ++i) {
        if (text[i] == '\n') {
            ++line;
            line_start = i + 1;
        }
    }
    // Characters, not bytes; an invalid sequence counts once, as its U+FFFD would.
    std::size_t column = 1;
    const auto* p = reinterpret_cast<const unsigned char*>(text.data()) + line_start;
    const auto* stop = reinterpret_cast<const unsigned char*>(text.data()) + end;
    // utf8_step never reads past stop, so a sequence cut by the offset counts as one column.
    while (p < stop) {
        p += json_detail::utf8_step(p, stop).length;
        ++column;
    }
    return "line " + std::to_string(line) + ", column " + std::to_string(column) + ": " +
           error.message;
}

std::string key_line(std::string_view text, std::string_view key) {
    std::string quoted;
    quoted.reserve(key.size() + 2);
    quoted += '"';
    quoted += key;
    quoted += '"';
    std::size_t number = 1;
    std::size_t start = 0;
    while (start <= text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        std::string_view line = text.substr(start, end - start);
        if (!line.empty() && line.back() == '\r' && end < text.size()) line.remove_suffix(1);
        if (line.find(quoted) != std::string_view::npos) return "line " + std::to_string(number) + ": ";
        // This break, not the loop condition, ends the scan after the last line.
        if (end == text.size()) break;
        start = end + 1;
        ++number;
    }
    return "";
}

}  // namespace kelvo
