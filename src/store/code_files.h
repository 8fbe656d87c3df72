// The private folder that code blocks are written to before they run, and the files in it.
// One folder per program run, readable by the user alone, removed when the program ends.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "result.h"

namespace kelvo {

// "kelvo-{pid}-{nanos}-{attempt}".
std::string private_folder_name(long pid, long nanos, int attempt);

// TMPDIR when it is an absolute path naming a folder, else "/tmp".
std::string temporary_root(const std::optional<std::string>& tmpdir);

// Makes a new folder with mode 0700 in `root`, trying the next attempt number on a name clash.
// The failure is the system's text, or "cannot make a private temporary folder" after twenty
// clashes.
Result<std::string> make_private_folder(const std::string& root);
// The same with the process id and the nanoseconds given.
Result<std::string> make_private_folder(const std::string& root, long pid, long nanos);

// Removes the folder and everything in it; errors are ignored (the program is ending).
void remove_private_folder(const std::string& folder);

// "block-{number}.{extension}"; the number counts from 1.
std::string code_file_name(std::size_t number, std::string_view extension);

// Writes the code to that file in the folder, ending it with a line feed, and returns its path.
// A new file gets mode 0600; an old one of the same name is replaced.
Result<std::string> write_code_file(const std::string& folder, std::size_t number, std::string_view extension,
                                    std::string_view code);

}  // namespace kelvo
