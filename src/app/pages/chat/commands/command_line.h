// Reading what was typed after the slash: the command word, its argument, and the whole numbers
// some commands take.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace kelvo {

struct CommandLine {
    std::string word;      // in ASCII lower case, so HELP works like help; may be empty
    std::string argument;  // the rest, trimmed; may be empty

    bool operator==(const CommandLine&) const = default;
};

// Skips the leading slashes, then splits at the first white space (Unicode White_Space).
CommandLine read_command_line(std::string_view text);

// The text, trimmed, split at its first white space: the first word in ASCII lower case and the
// trimmed rest. Commands whose argument starts with a name (/set) read it this way.
CommandLine split_first_word(std::string_view text);

// Digits 0 to 9 with an optional leading "+"; none for anything else, including a lone sign
// and a number too large to hold.
std::optional<std::uint64_t> read_whole_number(std::string_view text);

}  // namespace kelvo
