// Reading a folder for the file browser: its entries with their sizes, in the order the browser
// lists them. Only reads; every failure comes back as a value.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace kelvo {

// A huge folder is read only this far, so that opening it stays quick.
inline constexpr std::size_t kListingLimit = 20000;

struct BrowserEntry {
    std::string name;   // as the file system stores it (bytes)
    std::string shown;  // printable: control characters as "?", bad UTF-8 as U+FFFD
    std::uint64_t size = 0;
    bool folder = false;

    bool operator==(const BrowserEntry&) const = default;
};

struct FolderListing {
    std::vector<BrowserEntry> entries;  // ".." first when the folder has a parent
    bool more = false;                  // entries were left unread past the limit
    std::optional<std::string> error;   // why the folder could not be read, in short words

    bool operator==(const FolderListing&) const = default;
};

// The folder's regular files and folders (links followed; anything else, and entries whose
// status cannot be read, left out): folders first, then by lower-case name, then by exact name.
FolderListing list_folder(const std::string& folder, std::size_t limit = kListingLimit);

// The absolute path with links followed, or none when it cannot be resolved.
std::optional<std::string> resolved_folder_path(const std::string& path);

// The folder's parent, or none at "/".
std::optional<std::string> parent_folder(const std::string& folder);

// Opens the folder for reading and closes it again; the short error text when that fails.
std::optional<std::string> folder_read_error(const std::string& folder);

// True for a regular file (links followed).
bool is_regular_file(const std::string& path);

}  // namespace kelvo
