// Reading a text file the user chose (to import, load or attach it), with every check and a
// finished message for each way it can fail, and the cleaning that makes its text safe to show.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "result.h"

namespace kelvo {

// Loading a file at all: import, the load menu and continuing an export.
inline constexpr std::uint64_t kLoadLimit = 20000000;
// Importing a file named .json, which may carry the pictures of its chat (four of the largest
// take some 107 MB in Base64).
inline constexpr std::uint64_t kChatFileLoadLimit = 120000000;

struct TextFile {
    std::string name;  // the last component, cleaned and on one line, for messages and titles
    std::string text;  // cleaned
};

// Fails with the message for the status line when the file is missing, not an ordinary file,
// larger than `limit` bytes, unreadable, binary or not UTF-8.
Result<TextFile> read_text_file(const std::string& path, std::uint64_t limit);

// The checks and cleaning of read_text_file for bytes that came some other way (standard input):
// binary bytes and bytes that are not UTF-8 fail with the same messages, naming `shown`; the
// size is the caller's to check.
Result<TextFile> text_file_from_bytes(std::string_view shown, std::string name, std::string_view bytes);

// Valid UTF-8 in, text without a byte-order mark, carriage returns, terminal escape sequences or
// control characters other than tab and line feed out.
std::string clean_file_text(std::string_view text);

// The file's name for display: its last component cleaned and put on one line, or the whole
// path shown printably when it has no last component.
std::string file_display_name(std::string_view path);

// Lines as counted for an attachment: a final empty piece after the last line feed is not a line.
std::size_t count_lines(std::string_view text);

}  // namespace kelvo
