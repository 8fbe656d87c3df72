/*
 * Helpers for paths the user types or picks: the folder offered first, how a typed path is read,
 * short texts for file errors, and a printable form of a path for status messages.
 */
#include "exchange/user_paths.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>

#include "store/path_parts.h"
#include "text/ascii.h"
#include "text/error_text.h"
#include "text/utf8.h"

namespace kelvo {

std::string default_folder(const std::string& last_folder, const std::optional<std::string>& home) {
    // Each candidate is checked with is_folder, so a last folder that has been removed falls
    // through to HOME.
    if (is_folder(last_folder)) return last_folder;
    if (home && is_folder(*home)) return *home;
    char buffer[PATH_MAX];
    if (::getcwd(buffer, sizeof buffer) != nullptr) return buffer;
    return "/";
}

std::string typed_path(std::string_view text, const std::optional<std::string>& home) {
    text = trim_white_space(text);
    // Quotes a shell or a file manager put around a pasted path say "take this literally".
    if (text.size() >= 2 && (text.front() == '"' || text.front() == '\'') && text.back() == text.front()) {
        return std::string(text.substr(1, text.size() - 2));
    }
    std::string path;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // Only a backslash before a space is dropped; every other backslash stays.
        if (text[i] == '\\' && i + 1 < text.size() && text[i + 1] == ' ') continue;
        path += text[i];
    }
    // Without HOME, "~" stays literal.
    if (!home || path.empty() || path[0] != '~') return path;
    if (path.size() == 1) return *home;
    if (path[1] != '/') return path;  // ~user is not expanded
    std::size_t rest = 1;
    while (rest < path.size() && path[rest] == '/') ++rest;
    return rest == path.size() ? *home : join_path(*home, std::string_view(path).substr(rest));
}

std::string file_error_text(std::string_view os_error) {
    // Compared as text with error_text of each number; the int overload goes through error_text
    // too, so both give the same words.
    if (os_error == error_text(ENOENT)) return "it does not exist";
    if (os_error == error_text(EACCES) || os_error == error_text(EPERM)) return "permission denied";
    return ascii_lower(os_error);
}

std::string file_error_text(int error_number) { return file_error_text(error_text(error_number)); }

std::string shown_path(std::string_view path) {
    std::string shown;
    shown.reserve(path.size());
    for (std::size_t pos = 0; pos < path.size();) {
        const char32_t cp = decode_utf8(path, pos);
        // C0 controls, DEL and C1 controls.
        const bool control = cp < 0x20 || (cp >= 0x7F && cp <= 0x9F);
        append_utf8(shown, control ? U'?' : cp);
    }
    return shown;
}

}  // namespace kelvo
