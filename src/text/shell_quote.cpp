/*
 * Wraps each word in single quotes, inside which the shell treats nothing as special; a quote
 * inside is closed, escaped and reopened, so it's becomes 'it'\''s', and an empty word still gives
 * ''.
 */
#include "text/shell_quote.h"

namespace kelvo {

std::string shell_quote(std::string_view word) {
    std::string out = "'";
    for (const char c : word) {
        if (c == '\'') {
            out += "'\\''";
        } else {
            out += c;
        }
    }
    out += '\'';
    return out;
}

std::string shell_command_line(const std::vector<std::string>& words) {
    std::string line;
    for (const std::string& word : words) {
        if (!line.empty()) line += ' ';
        line += shell_quote(word);
    }
    return line;
}

}  // namespace kelvo
