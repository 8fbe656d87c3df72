/*
 * Lists a folder for the file browser with POSIX opendir, readdir and stat. list_folder puts ".."
 * first when parent_folder finds a parent, reads names through FolderStream, which closes the
 * folder on every return, keeps regular files and folders after following links, and orders them
 * with sort_entries. The remaining functions are single checks around it: resolving a path,
 * finding a parent, testing whether a folder opens, testing for a regular file. Failures come back
 * as file_error_text of errno.
 */
#include "exchange/folder_listing.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>

#include "exchange/user_paths.h"
#include "store/path_parts.h"
#include "text/lower_case.h"

namespace kelvo {
namespace {

// The sort moves these small keys; each entry is moved only once, by its index, afterwards.
struct SortKey {
    bool folder;
    std::string lower;
    std::size_t index;  // into the kept entries
};

// Closes the stream on every way out.
struct FolderStream {
    DIR* dir;
    explicit FolderStream(const std::string& path) : dir(::opendir(path.c_str())) {}
    ~FolderStream() {
        if (dir != nullptr) ::closedir(dir);
    }
    FolderStream(const FolderStream&) = delete;
    FolderStream& operator=(const FolderStream&) = delete;
};

// Folders sort before files, then by lower-case name, with ties broken by exact bytes: "Readme"
// comes before "readme" because 'R' < 'r'. This gives the same order whatever order readdir
// returns.
void sort_entries(std::vector<BrowserEntry>& entries) {
    // The lower-case names are made once, not in every comparison.
    std::vector<SortKey> keys;
    keys.reserve(entries.size());
    for (std::size_t i = 0; i < entries.size(); ++i) keys.push_back({entries[i].folder, lower_case(entries[i].name), i});
    std::sort(keys.begin(), keys.end(), [&](const SortKey& a, const SortKey& b) {
        if (a.folder != b.folder) return a.folder;
        if (a.lower != b.lower) return a.lower < b.lower;
        return entries[a.index].name < entries[b.index].name;
    });
    std::vector<BrowserEntry> sorted;
    sorted.reserve(entries.size());
    for (const SortKey& key : keys) sorted.push_back(std::move(entries[key.index]));
    entries = std::move(sorted);
}

}  // namespace

std::optional<std::string> resolved_folder_path(const std::string& path) {
    if (path.empty()) return std::nullopt;
    // realpath with a null buffer allocates the result with malloc, hence std::free; a path that
    // does not exist fails here.
    char* resolved = ::realpath(path.c_str(), nullptr);
    if (resolved == nullptr) return std::nullopt;
    std::string out(resolved);
    std::free(resolved);
    return out;
}

std::optional<std::string> parent_folder(const std::string& folder) {
    if (folder.empty() || folder == "/") return std::nullopt;
    return folder_of(folder);
}

std::optional<std::string> folder_read_error(const std::string& folder) {
    FolderStream stream(folder);
    // errno is read right after opendir fails, before any other call can change it.
    if (stream.dir == nullptr) return file_error_text(errno);
    return std::nullopt;
}

bool is_regular_file(const std::string& path) {
    struct stat info {};
    return !path.empty() && ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

FolderListing list_folder(const std::string& folder, std::size_t limit) {
    FolderListing listing;
    // ".." is added before the folder is opened, so an unreadable folder still lists it next to
    // its error.
    if (parent_folder(folder)) listing.entries.push_back(BrowserEntry{"..", "..", 0, true});
    FolderStream stream(folder);
    if (stream.dir == nullptr) {
        listing.error = file_error_text(errno);
        return listing;
    }
    std::vector<BrowserEntry> kept;
    while (const dirent* item = ::readdir(stream.dir)) {
        const std::string name = item->d_name;
        if (name == "." || name == "..") continue;
        // The limit counts kept entries only; with limit 2 and three files, reading the third name
        // sets more and stops.
        if (kept.size() >= limit) {
            listing.more = true;
            break;
        }
        struct stat info {};
        // A link that loops or points nowhere fails here and is simply left out.
        if (::stat(join_path(folder, name).c_str(), &info) != 0) continue;
        const bool is_dir = S_ISDIR(info.st_mode);
        if (!is_dir && !S_ISREG(info.st_mode)) continue;
        kept.push_back(BrowserEntry{name, shown_path(name), is_dir ? 0 : static_cast<std::uint64_t>(info.st_size), is_dir});
    }
    sort_entries(kept);
    // The sorted entries go after "..", which is itself never sorted.
    listing.entries.insert(listing.entries.end(), std::make_move_iterator(kept.begin()),
                           std::make_move_iterator(kept.end()));
    return listing;
}

}  // namespace kelvo
