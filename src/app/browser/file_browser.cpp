/*
 * Keeps the browser's state: making a browser at a folder, reading a folder's entries, and working
 * out which entries are listed under the filter and the hidden setting. The highlight indexes the
 * listed entries, not `entries`, so every lookup of the highlighted entry recomputes that list. It
 * also picks where choosing a folder starts, and the title and hint for each mode.
 */
#include "app/browser/file_browser.h"

#include <algorithm>

#include "exchange/user_paths.h"
#include "store/path_parts.h"
#include "text/lower_case.h"

namespace kelvo {

FileBrowser make_file_browser(BrowseMode mode, const std::string& start, std::optional<FormLink> link) {
    FileBrowser browser;
    browser.mode = mode;
    browser.form_link = std::move(link);
    const std::optional<std::string> resolved = resolved_folder_path(start);
    // Falls back to the root when the start cannot be resolved or is not a folder.
    browser.folder = resolved && is_folder(*resolved) ? *resolved : "/";
    read_folder(browser);
    return browser;
}

void read_folder(FileBrowser& browser, const std::optional<std::string>& name) {
    browser.entries.clear();
    browser.more = false;
    browser.message.reset();
    // A filter typed to find a folder would hide most of that folder once inside it.
    browser.filter.clear();
    // On a listing error, whatever entries came back are still kept, and the error becomes the
    // message.
    FolderListing listing = list_folder(browser.folder);
    browser.entries = std::move(listing.entries);
    browser.more = listing.more;
    if (listing.error) browser.message = "Cannot read this folder: " + *listing.error + ".";
    const std::vector<int> listed = listed_entries(browser);
    browser.highlight = listed.size() > 1 ? 1 : 0;
    if (name) {
        for (std::size_t i = 0; i < listed.size(); ++i) {
            const BrowserEntry& entry = browser.entries[static_cast<std::size_t>(listed[i])];
            // ".." is never highlighted by name, and the loop keeps the last listed match.
            if (entry.name == *name && entry.name != "..") browser.highlight = static_cast<int>(i);
        }
    }
    browser.top = 0;
}

std::vector<int> listed_entries(const FileBrowser& browser) {
    std::vector<int> listed;
    const std::string filter = lower_case(browser.filter);
    for (std::size_t i = 0; i < browser.entries.size(); ++i) {
        const BrowserEntry& entry = browser.entries[i];
        // ".." passes both filters, so there is always a way up.
        if (entry.name != "..") {
            if (!browser.show_hidden && entry.name.starts_with('.')) continue;
            // The match is a substring match ignoring case: the filter "Rep" lists both report.txt
            // and PREP.
            if (!filter.empty() && lower_case(entry.name).find(filter) == std::string::npos) continue;
        }
        listed.push_back(static_cast<int>(i));
    }
    return listed;
}

const BrowserEntry* highlighted_entry(const FileBrowser& browser) {
    const std::vector<int> listed = listed_entries(browser);
    if (browser.highlight < 0 || browser.highlight >= static_cast<int>(listed.size())) return nullptr;
    return &browser.entries[static_cast<std::size_t>(listed[static_cast<std::size_t>(browser.highlight)])];
}

std::string entry_path(const FileBrowser& browser, const BrowserEntry& entry) {
    return join_path(browser.folder, entry.name);
}

// Walks up from the typed path to the first existing folder. It stops when folder_of returns the
// path unchanged or the path becomes empty, and then uses `fallback`.
std::string folder_to_start_at(const std::string& typed, const std::string& fallback) {
    std::string path = typed;
    while (!path.empty()) {
        if (is_folder(path)) return path;
        std::string parent = folder_of(path);
        if (parent == path) break;
        path = std::move(parent);
    }
    return fallback;
}

BrowseModeTexts browse_mode_texts(BrowseMode mode) {
    switch (mode) {
        case BrowseMode::Attach:
            return {"Attach files to your message",
                    "Space marks files; Enter attaches the marked ones, or the highlighted one."};
        case BrowseMode::Import: return {"Import a chat or load a file", "Type to narrow the list."};
        case BrowseMode::ChooseFolder: return {"Choose a folder", "Type to narrow the list."};
    }
    // Reached only for a value outside the enum.
    return {"", ""};
}

}  // namespace kelvo
