// What each key does in the file browser.
#include <algorithm>

#include "app/browser/file_browser.h"
#include "exchange/text_file.h"
#include "exchange/user_paths.h"
#include "store/path_parts.h"
#include "text/utf8.h"

namespace kelvo {
namespace {

// The count of entries the filter and the hidden setting leave listed, not of all entries read.
int listed_count(const FileBrowser& browser) { return static_cast<int>(listed_entries(browser).size()); }

// Keeps the highlight within the listed entries after the list changed, or at 0 when nothing is
// listed. For example, highlight 7 with 3 entries listed becomes 2.
void limit_highlight(FileBrowser& browser) {
    browser.highlight = std::clamp(browser.highlight, 0, std::max(0, listed_count(browser) - 1));
}

// After the filter changed: the first real entry, as when a folder is read.
void highlight_first(FileBrowser& browser) { browser.highlight = listed_count(browser) > 1 ? 1 : 0; }

// Resolves the path, then checks that it names a folder and that the folder can be read. Any
// failure leaves the browser where it was, with a message naming the path as shown. Only on
// success does it move and reread, which also clears the filter.
void enter_folder(FileBrowser& browser, const std::string& path) {
    const std::string shown = shown_path(path);
    const std::optional<std::string> resolved = resolved_folder_path(path);
    if (!resolved) {
        browser.message = "Cannot open " + shown + ".";
        return;
    }
    if (!is_folder(*resolved)) {
        browser.message = shown + " is not a folder.";
        return;
    }
    if (std::optional<std::string> error = folder_read_error(*resolved)) {
        browser.message = "Cannot open " + shown + ": " + *error + ".";
        return;
    }
    browser.folder = *resolved;
    read_folder(browser);
}

// At the top, with no parent, nothing happens. The name of the folder just left is passed on so it
// gets highlighted: leaving /home/x/docs highlights docs in /home/x.
void go_up(FileBrowser& browser) {
    const std::optional<std::string> parent = parent_folder(browser.folder);
    if (!parent) return;
    const std::string left = file_name_of(browser.folder);
    browser.folder = *parent;
    read_folder(browser, left);
}

// Removes one whole UTF-8 character, not one byte. For "café", end starts on the continuation byte
// a9, steps back to c3, and both bytes are erased.
void remove_last_character(std::string& text) {
    if (text.empty()) return;
    std::size_t end = text.size() - 1;
    // Back over continuation bytes to the start of the last character.
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
    text.erase(end);
}

// Only files can be marked; folders and an empty list are ignored. The highlight then moves down
// one, stopping at the last entry, so pressing Space repeatedly marks down the list.
void toggle_mark(FileBrowser& browser) {
    const BrowserEntry* entry = highlighted_entry(browser);
    if (entry == nullptr || entry->folder) return;
    const std::string path = entry_path(browser, *entry);
    // erase returns 0 when the path was not marked, so one call both unmarks and tells whether to
    // mark instead.
    if (!browser.marked.erase(path)) browser.marked.insert(path);
    browser.highlight = std::min(browser.highlight + 1, std::max(0, listed_count(browser) - 1));
}

// A paste goes into the one-line filter: cleaned as file text, newlines turned into spaces, then
// trimmed at both ends.
std::string pasted_filter_text(const std::string& pasted) {
    std::string text = clean_file_text(pasted);
    std::replace(text.begin(), text.end(), '\n', ' ');
    return std::string(trim_white_space(text));
}

// Marked files win over the highlight and come out in the set's byte order, not the order they
// were marked. Marks are full paths, so files marked in other folders are included too.
BrowserOutcome choose_files(FileBrowser& browser) {
    if (!browser.marked.empty()) return BrowserChoseFiles{{browser.marked.begin(), browser.marked.end()}};
    const BrowserEntry* entry = highlighted_entry(browser);
    if (entry == nullptr) return BrowserStays{};
    return BrowserChoseFiles{{entry_path(browser, *entry)}};
}

// Enter and Right on the highlighted entry; only Enter chooses files.
BrowserOutcome open_highlighted(FileBrowser& browser, bool enter) {
    const BrowserEntry* entry = highlighted_entry(browser);
    if (entry == nullptr) return BrowserStays{};
    // ".." goes up through go_up, which highlights the folder left, rather than being entered by
    // its path.
    if (entry->name == "..") {
        go_up(browser);
        return BrowserStays{};
    }
    if (entry->folder) {
        enter_folder(browser, entry_path(browser, *entry));
        return BrowserStays{};
    }
    // Right on a file does nothing.
    if (!enter) return BrowserStays{};
    if (browser.mode == BrowseMode::ChooseFolder) {
        browser.message = "This list is for choosing a folder: press Ctrl-S to use the folder you are in.";
        return BrowserStays{};
    }
    return choose_files(browser);
}

// The go-to line starts with the current folder and a trailing slash, with the cursor at the end,
// so a name can be typed straight after it.
void open_go_to_line(FileBrowser& browser) {
    TextEditor line(EditorLines::Single);
    line.set_text(browser.folder.ends_with('/') ? browser.folder : browser.folder + "/");
    line.move_to_end();
    browser.go_to = std::move(line);
}

// While the line is open, every key comes here. Esc or Ctrl-C closes it and nothing else happens,
// Enter closes it and acts on its text, and any other key edits it.
BrowserOutcome go_to_line_key(FileBrowser& browser, const KeyEvent& key, const std::optional<std::string>& home) {
    if (key.kind == KeyKind::Esc || (key.kind == KeyKind::Ctrl && key.ch == 'c')) {
        browser.go_to.reset();
        return BrowserStays{};
    }
    if (key.kind != KeyKind::Enter) {
        browser.go_to->apply_key(key);
        return BrowserStays{};
    }
    // typed_path handles "~" with `home`, and a path not starting with "/" is taken from the
    // current folder. For example, "notes/a.txt" typed in /home/x becomes /home/x/notes/a.txt.
    const std::string typed = typed_path(browser.go_to->text(), home);
    browser.go_to.reset();
    const std::string path = typed.starts_with('/') ? typed : join_path(browser.folder, typed);
    // A folder is entered in every mode. A regular file is chosen at once, ignoring any marks,
    // except when choosing a folder.
    if (is_folder(path)) {
        enter_folder(browser, path);
        return BrowserStays{};
    }
    const bool choosing_folder = browser.mode == BrowseMode::ChooseFolder;
    if (!choosing_folder && is_regular_file(path)) return BrowserChoseFiles{{path}};
    browser.message = shown_path(path) + " is not " + (choosing_folder ? "a folder" : "a file or a folder") + ".";
    return BrowserStays{};
}

void move_highlight(FileBrowser& browser, int by) {
    browser.highlight += by;
    limit_highlight(browser);
}

// The character is appended to the filter as UTF-8, and the highlight goes to position 1 when more
// than one entry is listed, as read_folder does.
void type_into_filter(FileBrowser& browser, const KeyEvent& key) {
    append_utf8(browser.filter, key.ch);
    highlight_first(browser);
}

}  // namespace

// The table is built once, on the first call. Each row pairs the keys it binds with an action and
// the label and text for help, and some rows carry a further part for the hint line.
const std::vector<BrowserKeyRow>& browser_keys() {
    using namespace bind;
    static const std::vector<BrowserKeyRow> rows = {
        {{named(KeyKind::Up), named(KeyKind::Down), named(KeyKind::PageUp), named(KeyKind::PageDown)},
         [](FileBrowser& browser, const KeyEvent& key) -> BrowserOutcome {
             // PgUp and PgDn move one less than the page height, or 1 when the page has under 3
             // rows. A page of 10 gives 9, and a page of 2 gives 1.
             const int step = browser.page < 3 ? 1 : browser.page - 1;
             const bool back = key.kind == KeyKind::Up || key.kind == KeyKind::PageUp;
             const int by = key.kind == KeyKind::Up || key.kind == KeyKind::Down ? 1 : step;
             move_highlight(browser, back ? -by : by);
             return BrowserStays{};
         },
         "Up Down  PgUp PgDn", "Move the highlight."},
        {{named(KeyKind::Home), named(KeyKind::End)},
         [](FileBrowser& browser, const KeyEvent& key) -> BrowserOutcome {
             // End goes to the last listed entry, or 0 when nothing is listed.
             browser.highlight = key.kind == KeyKind::Home ? 0 : std::max(0, listed_count(browser) - 1);
             return BrowserStays{};
         },
         "Home End", "First and last entry."},
        {{named(KeyKind::Enter)},
         [](FileBrowser& browser, const KeyEvent&) { return open_highlighted(browser, true); }, "Enter",
         "Open a folder, or pick the file (or the marked files).", {1, "Enter", "open"}},
        {{named(KeyKind::Right)},
         [](FileBrowser& browser, const KeyEvent&) { return open_highlighted(browser, false); }, "Right",
         "Open the highlighted folder."},
        {{named(KeyKind::Left), named(KeyKind::Backspace)},
         [](FileBrowser& browser, const KeyEvent& key) -> BrowserOutcome {
             // Backspace first removes a typed character and goes up only once the filter is
             // empty. Left always goes up.
             if (key.kind == KeyKind::Backspace && !browser.filter.empty()) {
                 remove_last_character(browser.filter);
                 limit_highlight(browser);
             } else {
                 go_up(browser);
             }
             return BrowserStays{};
         },
         "Left  Backspace", "Go up one folder (Backspace first undoes typed letters).", {4, "Left", "up"}},
        // Where only one file is picked, a space is typed like a letter.
        {{ch(' ')},
         [](FileBrowser& browser, const KeyEvent& key) -> BrowserOutcome {
             // Only Attach takes several files. In Import and ChooseFolder, a space narrows the
             // list like any letter.
             if (browser.mode == BrowseMode::Attach) {
                 toggle_mark(browser);
             } else {
                 type_into_filter(browser, key);
             }
             return BrowserStays{};
         },
         "Space", "Mark or unmark a file, when several can be picked.", {2, "Space", "mark"}},
        {{}, nullptr, "letters", "Narrow the list to names containing them; Ctrl-U or Esc clears."},
        {{ctrl('u')},
         [](FileBrowser& browser, const KeyEvent&) -> BrowserOutcome {
             // The highlight keeps its index, clamped to the longer list.
             browser.filter.clear();
             limit_highlight(browser);
             return BrowserStays{};
         }},
        {{named(KeyKind::Tab)},
         [](FileBrowser& browser, const KeyEvent&) -> BrowserOutcome {
             // Hiding names can shorten the list, so the highlight is clamped.
             browser.show_hidden = !browser.show_hidden;
             limit_highlight(browser);
             return BrowserStays{};
         },
         "Tab", "Show or hide names that start with a dot.", {5, "Tab", "hidden"}},
        {{ctrl('g')},
         [](FileBrowser& browser, const KeyEvent&) -> BrowserOutcome {
             open_go_to_line(browser);
             return BrowserStays{};
         },
         "Ctrl-G", "Type a path to go to.", {6, "Ctrl-G", "path"}},
        {{ctrl('s')},
         [](FileBrowser& browser, const KeyEvent&) -> BrowserOutcome {
             // Ctrl-S answers only in ChooseFolder, handing back the folder the browser is in.
             if (browser.mode == BrowseMode::ChooseFolder) return BrowserUsesFolder{browser.folder};
             return BrowserStays{};
         },
         "Ctrl-S", "When choosing a folder: use the folder you are in.", {3, "Ctrl-S", "use this folder"}},
        // Esc clears typed letters first.
        {{named(KeyKind::Esc), ctrl('c')},
         [](FileBrowser& browser, const KeyEvent& key) -> BrowserOutcome {
             // Esc with a filter only clears the filter. Esc on an empty filter, and Ctrl-C
             // always, cancel the browser.
             if (key.kind == KeyKind::Esc && !browser.filter.empty()) {
                 browser.filter.clear();
                 limit_highlight(browser);
                 return BrowserStays{};
             }
             return BrowserCloses{};
         },
         "Esc  Ctrl-C", "Cancel.", {7, "Esc", "cancel"}},
    };
    return rows;
}

const KeyList& browser_key_list() { return key_list_of<browser_keys>(); }

// The previous message is cleared on every key, so a message lasts until the next key. The go-to
// line comes before the key table. Keys no row binds narrow the list when they are printable
// characters or pastes, and are otherwise ignored.
BrowserOutcome browser_key(FileBrowser& browser, const KeyEvent& key, const std::optional<std::string>& home) {
    browser.message.reset();
    if (browser.go_to) return go_to_line_key(browser, key, home);
    if (const BrowserKeyRow* row = row_for(browser_keys(), key)) return row->action(browser, key);
    if (key.kind == KeyKind::Char && !is_control_character(key.ch)) {
        type_into_filter(browser, key);
    } else if (key.kind == KeyKind::Paste) {
        browser.filter += pasted_filter_text(key.text);
        highlight_first(browser);
    }
    return BrowserStays{};
}

// Positions outside the listed entries are ignored. A click on another entry, or any click while
// the go-to line is open, closes the line and highlights that entry. A click on the highlighted
// entry acts as Enter.
BrowserOutcome browser_click(FileBrowser& browser, int position, const std::optional<std::string>& home) {
    if (position < 0 || position >= listed_count(browser)) return BrowserStays{};
    if (browser.go_to || position != browser.highlight) {
        browser.message.reset();
        browser.go_to.reset();
        browser.highlight = position;
        return BrowserStays{};
    }
    return browser_key(browser, KeyEvent::named(KeyKind::Enter), home);
}

}  // namespace kelvo
