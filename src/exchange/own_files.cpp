/*
 * Decides whether a path reaches one of the program's own files, whatever links or ".." lead
 * there. own_file puts the target and each known file through real_path and compares them, by
 * string and by device and inode. It then checks whether the resolved target lies inside the
 * resolved sessions folder. resolved_path makes a path absolute, makes its longest existing
 * beginning canonical and walks the rest by name, so a path that does not exist yet still
 * compares. lies_within works on whole components from components, never on raw prefixes.
 */
#include "exchange/own_files.h"

#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <optional>
#include <vector>

#include "store/path_parts.h"
#include "store/store_paths.h"

namespace kelvo {
namespace {

// Splits on '/' and drops empty pieces, so "/a//b/" gives {"a", "b"} and "" or "/" gives none. "."
// and ".." are kept as they are. The loop runs while start <= size so that the piece after the
// last slash is included.
std::vector<std::string> components(const std::string& path) {
    std::vector<std::string> parts;
    std::size_t start = 0;
    while (start <= path.size()) {
        std::size_t slash = path.find('/', start);
        if (slash == std::string::npos) slash = path.size();
        if (slash > start) parts.push_back(path.substr(start, slash - start));
        start = slash + 1;
    }
    return parts;
}

// When getcwd fails, the path comes back unchanged and still relative.
std::string absolute(const std::string& path) {
    if (path.starts_with('/')) return path;
    char buffer[PATH_MAX];
    if (::getcwd(buffer, sizeof buffer) == nullptr) return path;
    return join_path(buffer, path);
}

// Same device and inode: one file under two names (a hard link, or a case-insensitive file
// system that realpath leaves in the case typed).
bool same_existing_file(const std::string& a, const std::string& b) {
    // stat fails for a missing file, so two names of which either is missing never count as the
    // same file.
    struct stat first {};
    struct stat second {};
    return ::stat(a.c_str(), &first) == 0 && ::stat(b.c_str(), &second) == 0 && first.st_dev == second.st_dev &&
           first.st_ino == second.st_ino;
}

}  // namespace

// "/a/b" against "/a/bc" gives {"a","b"} against {"a","bc"}, and "b" differs from "bc", so the
// answer is false. Equal paths give true, and folder "/" has no components, so every path lies
// within it.
bool lies_within(const std::string& folder, const std::string& path) {
    const std::vector<std::string> outer = components(folder);
    const std::vector<std::string> inner = components(path);
    if (inner.size() < outer.size()) return false;
    for (std::size_t i = 0; i < outer.size(); ++i) {
        if (outer[i] != inner[i]) return false;
    }
    return true;
}

std::string resolved_path(const std::string& path) {
    const std::vector<std::string> parts = components(absolute(path));
    // The longest beginning that exists, made canonical.
    std::size_t known = parts.size();
    std::string base;
    // Drops one trailing component at a time until canonical_path accepts the prefix. The known ==
    // 0 check runs before the decrement, so known never wraps. If even "/" fails, the absolute
    // path is returned unresolved.
    for (;; --known) {
        std::string prefix = "/";
        for (std::size_t i = 0; i < known; ++i) prefix = join_path(prefix, parts[i]);
        if (std::optional<std::string> real = canonical_path(prefix)) {
            base = *real;
            break;
        }
        if (known == 0) return absolute(path);
    }
    // What does not exist yet cannot be a link, so the rest is read by name.
    std::vector<std::string> resolved = components(base);
    for (std::size_t i = known; i < parts.size(); ++i) {
        if (parts[i] == ".") continue;
        // ".." in the part that does not exist removes the last resolved component, which may
        // belong to the canonical base; at the root it stays at the root.
        if (parts[i] == "..") {
            if (!resolved.empty()) resolved.pop_back();
            continue;
        }
        resolved.push_back(parts[i]);
    }
    std::string result;
    for (const std::string& part : resolved) result += "/" + part;
    // No components left means the root.
    return result.empty() ? "/" : result;
}

// The backups are named after the data and settings files as real_path gives them, not as the
// store paths name them.
bool own_file(const StorePaths& paths, const std::string& path) {
    const std::string target = real_path(path);
    const std::string real_data = real_path(paths.data_file);
    const std::string real_settings = real_path(paths.settings_file);
    const std::string own[] = {
        real_data,
        real_path(real_data + ".bak"),
        real_path(paths.lock_file),
        real_settings,
        real_path(real_settings + ".bak"),
        real_path(paths.crash_log),
    };
    for (const std::string& file : own) {
        // The inode check catches a hard link or a differently cased name that compares unequal as
        // a string.
        if (target == file || same_existing_file(target, file)) return true;
    }
    // Both sides are resolved, so a path through a link or ".." into the sessions folder is still
    // caught.
    return lies_within(resolved_path(paths.sessions_folder), resolved_path(target));
}

}  // namespace kelvo
