// What each key does in the file browser.
#include <algorithm>

#include "app/browser/file_browser.h"
#include "exchange/text_file.h"
#include "exchange/user_paths.h"
#include "store/path_parts.h"
#include "text/utf8.h"

namespace kelvo {
namespace {

int listed_count(const FileBrowser& browser) { return static_cast<int>(listed_entries(browser).size()); }

void limit_highlight(FileBrowser& browser) {
    browser.highlight = std::clamp(browser.highlight, 0, std::max(0, listed_count(browser) - 1));
}

// After the filter changed: the first real entry, as when a folder is read.
void highlight_first(FileBrowser& browser) { browser.highlight = listed_count(browser) > 1 ? 1 : 0; }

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

void go_up(FileBrowser& browser) {
    const std::optional<std::string> parent = parent_folder(browser.folder);
    if (!parent) return;
    const std::string left = file_name_of(browser.folder);
    browser.folder = *parent;
    read_folder(browser, left);
}

void remove_last_character(std::string& text) {
    if (text.empty()) return;
    std::size_t end = text.size() - 1;
    // Back over continuation bytes to the start of the last character.
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
    text.erase(end);
}

void toggle_mark(FileBrowser& browser) {
    const BrowserEntry* entry = highlighted_entry(browser);
    if (entry == nullptr || entry->folder) return;
    const std::string path = entry_path(browser, *entry);
    if (!browser.marked.erase(path)) browser.marked.insert(path);
    browser.highlight = std::min(browser.highlight + 1, std::max(0, listed_count(browser) - 1));
}

std::string pasted_filter_text(const std::string& pasted) {
    std::string text = clean_file_text(pasted);
    std::replace(text.begin(), text.end(), '\n', ' ');
    return std::string(trim_white_space(text));
}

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
    if (entry->name == "..") {
        go_up(browser);
        return BrowserStays{};
    }
    if (entry->folder) {
        enter_folder(browser, entry_path(browser, *entry));
        return BrowserStays{};
    }
    if (!enter) return BrowserStays{};
    if (browser.mode == BrowseMode::ChooseFolder) {
        browser.message = "This list is for choosing a folder: press Ctrl-S to use the folder you are in.";
        return BrowserStays{};
    }
    return choose_files(browser);
}

void open_go_to_line(FileBrowser& browser) {
    TextEditor line(EditorLines::Single);
    line.set_text(browser.folder.ends_with('/') ? browser.folder : browser.folder + "/");
    line.move_to_end();
    browser.go_to = std::move(line);
}

BrowserOutcome go_to_line_key(FileBrowser& browser, const KeyEvent& key, const std::optional<std::string>& home) {
    if (key.kind == KeyKind::Esc || (key.kind == KeyKind::Ctrl && key.ch == 'c')) {
        browser.go_to.reset();
        return BrowserStays{};
    }
    if (key.kind != KeyKind::Enter) {
        browser.go_to->apply_key(key);
        return BrowserStays{};
    }
    const std::string typed = typed_path(browser.go_to->text(), home);
    browser.go_to.reset();
    const std::string path = typed.starts_with('/') ? typed : join_path(browser.folder, typed);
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

}  // namespace

BrowserOutcome browser_key(FileBrowser& browser, const KeyEvent& key, const std::optional<std::string>& home) {
    browser.message.reset();
    if (browser.go_to) return go_to_line_key(browser, key, home);
    const int step = browser.page < 3 ? 1 : browser.page - 1;
    switch (key.kind) {
        case KeyKind::Char:
            if (is_control_character(key.ch)) return BrowserStays{};
            if (key.ch == U' ' && browser.mode == BrowseMode::Attach) {
                toggle_mark(browser);
                return BrowserStays{};
            }
            append_utf8(browser.filter, key.ch);
            highlight_first(browser);
            return BrowserStays{};
        case KeyKind::Paste:
            browser.filter += pasted_filter_text(key.text);
            highlight_first(browser);
            return BrowserStays{};
        case KeyKind::Backspace:
            if (browser.filter.empty()) {
                go_up(browser);
            } else {
                remove_last_character(browser.filter);
                limit_highlight(browser);
            }
            return BrowserStays{};
        case KeyKind::Esc:
            if (browser.filter.empty()) return BrowserCloses{};
            browser.filter.clear();
            limit_highlight(browser);
            return BrowserStays{};
        case KeyKind::Tab:
            browser.show_hidden = !browser.show_hidden;
            limit_highlight(browser);
            return BrowserStays{};
        case KeyKind::Up: move_highlight(browser, -1); return BrowserStays{};
        case KeyKind::Down: move_highlight(browser, 1); return BrowserStays{};
        case KeyKind::PageUp: move_highlight(browser, -step); return BrowserStays{};
        case KeyKind::PageDown: move_highlight(browser, step); return BrowserStays{};
        case KeyKind::Home: browser.highlight = 0; return BrowserStays{};
        case KeyKind::End: browser.highlight = std::max(0, listed_count(browser) - 1); return BrowserStays{};
        case KeyKind::Left: go_up(browser); return BrowserStays{};
        case KeyKind::Right: return open_highlighted(browser, false);
        case KeyKind::Enter: return open_highlighted(browser, true);
        case KeyKind::Ctrl:
            switch (key.ch) {
                case 'c': return BrowserCloses{};
                case 'u':
                    browser.filter.clear();
                    limit_highlight(browser);
                    return BrowserStays{};
                case 'g': open_go_to_line(browser); return BrowserStays{};
                case 's':
                    if (browser.mode == BrowseMode::ChooseFolder) return BrowserUsesFolder{browser.folder};
                    return BrowserStays{};
                default: return BrowserStays{};
            }
        default: return BrowserStays{};
    }
}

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
