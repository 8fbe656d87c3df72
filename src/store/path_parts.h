// Taking byte-string paths apart and putting them together, without touching the file system.
#pragma once

#include <string>
#include <string_view>

namespace kelvo {

// `folder` and `name` joined by one slash ("a" + "b" -> "a/b", "/" + "b" -> "/b");
// an empty folder gives `name` unchanged.
std::string join_path(std::string_view folder, std::string_view name);

// True when the path names a folder (following symbolic links).
bool is_folder(const std::string& path);

// The folder part of a path, as dirname(1) gives it: "a/b" -> "a", "/b" -> "/", "b" -> ".",
// "a//b/" -> "a".
std::string folder_of(std::string_view path);

// The last component, as basename(1) gives it: "a/b" -> "b", "a/b/" -> "b", "/" -> "/",
// "" -> "".
std::string file_name_of(std::string_view path);

}  // namespace kelvo
