/*
 * Splits and joins slash-separated paths as plain strings; only is_folder asks the file system,
 * through stat. folder_of and file_name_of first drop trailing slashes but keep a lone "/".
 */
#include "store/path_parts.h"

#include <sys/stat.h>

namespace kelvo {

namespace {

std::string_view without_trailing_slashes(std::string_view path) {
    std::size_t end = path.size();
    while (end > 1 && path[end - 1] == '/') --end;
    return path.substr(0, end);
}

}  // namespace

std::string join_path(std::string_view folder, std::string_view name) {
    if (folder.empty()) return std::string(name);
    std::string joined(folder);
    if (joined.back() != '/') joined += '/';
    joined += name;
    return joined;
}

std::string folder_of(std::string_view path) {
    path = without_trailing_slashes(path);
    if (path == "/") return "/";
    const std::size_t slash = path.rfind('/');
    if (slash == std::string_view::npos) return ".";
    // The folder part loses its trailing slashes too, so "a//b" gives "a"; "/b" leaves it empty,
    // which means the root "/".
    std::string_view folder = without_trailing_slashes(path.substr(0, slash));
    if (folder.empty()) return "/";
    return std::string(folder);
}

std::string file_name_of(std::string_view path) {
    path = without_trailing_slashes(path);
    if (path == "/") return "/";
    const std::size_t slash = path.rfind('/');
    if (slash == std::string_view::npos) return std::string(path);
    return std::string(path.substr(slash + 1));
}

bool is_folder(const std::string& path) {
    struct stat info {};
    return !path.empty() && ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

}  // namespace kelvo
