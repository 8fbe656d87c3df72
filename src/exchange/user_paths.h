// The small rules shared by every place where the user types or picks a file: the folder offered
// first, how a typed path is read, and the short texts for file errors and paths in messages.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "store/path_parts.h"

namespace kelvo {

// The last used folder while it is still a folder; else HOME when it names one; else the
// process's current folder; else "/".
std::string default_folder(const std::string& last_folder, const std::optional<std::string>& home);

// A path as the user typed it: trimmed; a text wrapped in one kind of quote loses the two quotes
// and nothing else; otherwise "\ " becomes a space, and a leading "~" alone or "~/" stands for
// HOME. Relative paths stay relative to the current folder.
std::string typed_path(std::string_view text, const std::optional<std::string>& home);

// "it does not exist", "permission denied", or the system's own text in lower case.
std::string file_error_text(std::string_view os_error);
// The same for an error number.
std::string file_error_text(int error_number);

// The path with every control character (C0, DEL and C1) shown as "?" and bytes that are not
// UTF-8 as U+FFFD, for status messages.
std::string shown_path(std::string_view path);

}  // namespace kelvo
