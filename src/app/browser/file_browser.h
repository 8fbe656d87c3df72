// The program's own file browser: its state and what each key does to it. Everything here works
// on the browser alone (and reads the file system); what a choice does to the application is in
// browser_actions.
#pragma once

#include <memory>
#include <optional>
#include <set>
#include <string>
#include <variant>
#include <vector>

#include "exchange/folder_listing.h"
#include "edit/text_editor.h"
#include "keys/key_event.h"
#include "keys/key_table.h"

namespace kelvo {

struct FormOverlay;

enum class BrowseMode { Attach, Import, ChooseFolder };

// The form a folder is chosen for, kept whole while the browser is open, and the key of the
// field that receives the folder.
struct FormLink {
    std::shared_ptr<FormOverlay> form;
    std::string field;
};

struct FileBrowser {
    BrowseMode mode = BrowseMode::Attach;
    std::optional<FormLink> form_link;  // ChooseFolder only
    std::string folder;                 // absolute, without links
    std::vector<BrowserEntry> entries;
    std::string filter;
    std::set<std::string> marked;  // full paths, in byte order
    bool show_hidden = false;
    bool more = false;
    std::optional<std::string> message;
    std::optional<TextEditor> go_to;
    int highlight = 0;
    int top = 0;
    int page = 10;
};

// The browser at the start folder resolved (or "/" when that fails or is no folder), read.
FileBrowser make_file_browser(BrowseMode mode, const std::string& start, std::optional<FormLink> link = std::nullopt);

// Clears the entries and reads the current folder again, highlighting `name` when it is listed.
void read_folder(FileBrowser& browser, const std::optional<std::string>& name = std::nullopt);

// Indexes into entries of what is listed: ".." always, hidden names only while shown, and only
// names containing the filter (compared in lower case).
std::vector<int> listed_entries(const FileBrowser& browser);

// The listed entry at the highlight, if any.
const BrowserEntry* highlighted_entry(const FileBrowser& browser);

// The full path of an entry in the current folder.
std::string entry_path(const FileBrowser& browser, const BrowserEntry& entry);

// What a key asks the application to do.
struct BrowserStays {};
struct BrowserCloses {};
struct BrowserChoseFiles {
    std::vector<std::string> paths;
};
struct BrowserUsesFolder {
    std::string folder;
};
using BrowserOutcome = std::variant<BrowserStays, BrowserCloses, BrowserChoseFiles, BrowserUsesFolder>;

// One key; `home` is for "~" in the go-to line.
BrowserOutcome browser_key(FileBrowser& browser, const KeyEvent& key, const std::optional<std::string>& home);

// A click on a listed position: the first click highlights it, a click on the highlighted entry
// opens it as Enter does.
BrowserOutcome browser_click(FileBrowser& browser, int position, const std::optional<std::string>& home);

// The start of ChooseFolder: the folder the field's text names, else its nearest existing
// parent, else `fallback`.
std::string folder_to_start_at(const std::string& typed, const std::string& fallback);

struct BrowseModeTexts {
    const char* title;
    const char* hint;
};
BrowseModeTexts browse_mode_texts(BrowseMode mode);

// The browser's keys, read by browser_key and listed in its help and hint line. Typed letters
// and pastes, which no row binds, narrow the list; while the go-to line is open it has the keys.
using BrowserAction = BrowserOutcome (*)(FileBrowser& browser, const KeyEvent& key);
using BrowserKeyRow = KeyRow<BrowserAction>;
const std::vector<BrowserKeyRow>& browser_keys();
const KeyList& browser_key_list();

}  // namespace kelvo
