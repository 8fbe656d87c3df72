/*
 * Splits one typed command line into words with POSIX shell quoting rules, and writes words back
 * as a line that splitting turns into the same words. Splitting is a single left-to-right scan
 * that builds the current word across quoted and unquoted stretches; a trailing backslash or an
 * unclosed quote stops it and sets problem. Joining leaves a word bare only when every byte is
 * plain, and hands the others to shell_quote.
 */
#include "text/shell_words.h"

#include "text/shell_quote.h"

#include <utility>

namespace kelvo {
namespace {

// Line feeds separate words just as spaces and tabs do; a carriage return does not, and it stays
// in the word.
bool shell_blank(char c) { return c == ' ' || c == '\t' || c == '\n'; }

// Characters a word may hold without quotes and mean only themselves.
bool shell_plain(char c) {
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) return true;
    // Bytes of multi-byte UTF-8 characters count as plain, so non-ASCII words stay unquoted.
    if (static_cast<unsigned char>(c) >= 0x80) return true;
    switch (c) {
        case '-': case '_': case '.': case '/': case ':': case ',': case '+': case '=': case '@': case '%':
            return true;
        default:
            return false;
    }
}

}  // namespace

ShellWords split_shell_words(std::string_view line) {
    ShellWords result;
    std::string word;
    // Set by quotes as well as by ordinary characters, so a quoted empty string still makes a
    // word: a '' b gives three words, the middle one empty.
    bool in_word = false;
    std::size_t at = 0;
    while (at < line.size()) {
        const char c = line[at];
        if (shell_blank(c)) {
            if (in_word) result.words.push_back(std::exchange(word, {}));
            in_word = false;
            ++at;
            continue;
        }
        in_word = true;
        if (c == '\\') {
            if (at + 1 == line.size()) {
                result.problem = "The command ends with a backslash.";
                return result;
            }
            if (line[at + 1] != '\n') word += line[at + 1];  // a backslash and line feed join lines
            at += 2;
        } else if (c == '\'') {
            // Single quotes take everything up to the next quote literally, backslashes included.
            const std::size_t end = line.find('\'', at + 1);
            if (end == std::string_view::npos) {
                result.problem = "The command has an unclosed quote.";
                return result;
            }
            word.append(line.substr(at + 1, end - at - 1));
            at = end + 1;
        } else if (c == '"') {
            ++at;
            bool closed = false;
            while (at < line.size()) {
                const char d = line[at];
                if (d == '"') {
                    closed = true;
                    ++at;
                    break;
                }
                // Inside double quotes a backslash keeps its meaning only before these.
                if (d == '\\' && at + 1 < line.size() &&
                    (line[at + 1] == '"' || line[at + 1] == '\\' || line[at + 1] == '$' || line[at + 1] == '`')) {
                    word += line[at + 1];
                    at += 2;
                    continue;
                }
                // Any other backslash stays in the word as it is, together with the character
                // after it.
                word += d;
                ++at;
            }
            if (!closed) {
                result.problem = "The command has an unclosed quote.";
                return result;
            }
        } else {
            word += c;
            ++at;
        }
    }
    if (in_word) result.words.push_back(std::move(word));
    return result;
}

std::string join_shell_words(const std::vector<std::string>& words) {
    std::string line;
    for (const std::string& word : words) {
        if (!line.empty()) line += ' ';
        // An empty word is never plain, so it is written as '' rather than vanishing from the
        // line.
        bool plain = !word.empty();
        for (const char c : word) plain = plain && shell_plain(c);
        if (plain) {
            line += word;
            continue;
        }
        line += shell_quote(word);
    }
    return line;
}

}  // namespace kelvo
