// A command typed as one line, split into words as a POSIX shell splits them (single and double
// quotes, backslashes; no variables, globs or other expansions), and a list of words written back
// as such a line.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kelvo {

struct ShellWords {
    std::vector<std::string> words;
    std::optional<std::string> problem;  // "The command has an unclosed quote.", ...
};

ShellWords split_shell_words(std::string_view line);

// Words that need no quoting stay bare; others are put in single quotes ('it'\''s').
std::string join_shell_words(const std::vector<std::string>& words);

}  // namespace kelvo
