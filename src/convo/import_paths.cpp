/*
 * Turns a typed path into one that can be opened, and turns a path or an errno into text fit for a
 * message. typed_path passes its result to expand_home as its last step, whether the path was
 * quoted or not.
 */
#include "convo/import_paths.h"

#include <algorithm>
#include <cerrno>

#include "text/ascii.h"
#include "text/error_text.h"
#include "text/utf8.h"

namespace kelvo {
namespace {

// C0 controls, DEL and the C1 range.
bool is_control(char32_t cp) { return cp < 0x20 || (cp >= 0x7F && cp <= 0x9F); }

// "~" alone, or "~" and slashes at the start, names HOME; "~user" is left as it is.
std::string expand_home(std::string_view path, const std::optional<std::string>& home) {
    if (!home || !path.starts_with('~') || (path.size() > 1 && path[1] != '/')) return std::string(path);
    // Every slash after the tilde is skipped. With HOME "/h", "~//docs" gives "/h/docs", and "~/"
    // gives HOME alone.
    const std::size_t rest = std::min(path.find_first_not_of('/', 1), path.size());
    if (rest == path.size()) return *home;
    std::string expanded = *home;
    if (!expanded.ends_with('/')) expanded.push_back('/');
    expanded.append(path.substr(rest));
    return expanded;
}

}  // namespace

std::string typed_path(std::string_view text, const std::optional<std::string>& home) {
    const std::string_view trimmed = trim_white_space(text);
    std::string path;
    if (trimmed.size() >= 2 && (trimmed.front() == '"' || trimmed.front() == '\'') &&
        trimmed.back() == trimmed.front()) {
        // Only the outer quotes come off and nothing inside changes, yet a quoted "~/x" is still
        // expanded afterwards.
        path = std::string(trimmed.substr(1, trimmed.size() - 2));
    } else {
        path.reserve(trimmed.size());
        for (std::size_t i = 0; i < trimmed.size(); ++i) {
            // Only a backslash just before a space is dropped; any other backslash stays.
            if (trimmed[i] == '\\' && i + 1 < trimmed.size() && trimmed[i + 1] == ' ') continue;
            path.push_back(trimmed[i]);
        }
    }
    return expand_home(path, home);
}

std::string file_error_text(int error_number) {
    if (error_number == ENOENT) return "it does not exist";
    if (error_number == EACCES || error_number == EPERM) return "permission denied";
    return ascii_lower(error_text(error_number));
}

std::string printable_path(std::string_view path) {
    std::string shown;
    shown.reserve(path.size());
    for (std::size_t pos = 0; pos < path.size();) {
        const char32_t cp = decode_utf8(path, pos);
        if (is_control(cp)) {
            // Each control code point becomes one "?", so a newline in a file name cannot split a
            // message line.
            shown.push_back('?');
        } else {
            append_utf8(shown, cp);
        }
    }
    return shown;
}

}  // namespace kelvo
