/*
 * Lays out and draws the file browser. The box holds the folder path, a second row, a rule, the
 * entry list, an optional note and a hint row. prepare_file_browser stores the list's row count
 * and clamps the highlight and top row. draw_file_browser reads those values and recomputes the
 * same rows from the same box placement. The list shows the indices from listed_entries into
 * browser.entries, so list positions, highlight and click targets are not entry indices.
 * fit_keeping_end shortens paths and typed text from the front.
 */
#include "screens/file_browser.h"

#include <algorithm>

#include "exchange/user_paths.h"
#include "ui/aligned_text.h"
#include "app/pages/chat/chat_view.h"
#include "screens/dialogs.h"
#include "text/utf8.h"
#include "text/width.h"
#include "ui/box.h"
#include "ui/look.h"

namespace kelvo {
namespace {

struct BoxPlace {
    int x;
    int y;
    int width;
    int height;
};

BoxPlace place_box(int screen_width, int screen_height) {
    // On a 120×40 screen: width max(114, 40) = 114, within 118, then capped at 96. Height is
    // min(38, 30) = 30, placed at (12, 5). A 30-wide screen gives max(24, 40) = 40, cut to 28.
    int width = std::max(screen_width - 6, 40);
    width = std::min(width, screen_width - 2);
    width = std::max(width, 10);
    width = std::min(width, 96);
    const int height = std::min(std::max(screen_height - 2, 5), 30);
    return {(screen_width - width) / 2, (screen_height - height) / 2, width, height};
}

// The rows of the list: what the box leaves below its path, hint and rule, less the note.
int list_rows(const FileBrowser& browser, const BoxPlace& box) {
    const bool note = browser.message.has_value() || browser.more;
    // The 6 rows are the top border, path, second row and rule above the list, plus the hint row
    // and bottom border below it. A note takes one more row. A 30-high box without a note lists 24
    // rows.
    return std::max(box.height - 6 - (note ? 1 : 0), 1);
}

// Row 2: the go-to line, the filter, or the mode's hint.
std::optional<CursorPos> draw_second_row(Screen& screen, const FileBrowser& browser, const BoxPlace& box, int right,
                                         int look, const GlyphSet& glyphs) {
    const int x = box.x;
    const int row = box.y + 2;
    if (browser.go_to) {
        // The "Go to:" label has eight columns, from x + 2 to x + 10, and the field starts at x +
        // 10.
        put_text_until(screen, x + 2, row, std::min(x + 10, right), "Go to:", on_dialog(look, StyleRole::Key));
        const int room = std::max(box.width - 13, 1);
        const std::string& text = browser.go_to->text();
        const std::string shown = fit_keeping_end(text, static_cast<std::size_t>(room), glyphs.ellipsis);
        const Style field = style_for(look, StyleRole::FieldFocused);
        put_text_until(screen, x + 10, row, right, shown, field);
        // The columns cut from the front, less the ellipsis that stands in for them.
        const int hidden = static_cast<int>(text_width(text)) - static_cast<int>(text_width(shown));
        // For example, 50 columns of text fitted to 20 hide 30 columns. A cursor at column 50 then
        // lands 20 columns into the field, clamped to the right edge.
        const int column = static_cast<int>(browser.go_to->cursor_position().column) - hidden;
        return CursorPos{std::clamp(x + 10 + column, x + 10, right), row};
    }
    if (!browser.filter.empty()) {
        // A non-empty filter replaces the mode's hint with a line naming it.
        put_text_until(screen, x + 2, row, right, "Names containing \"" + browser.filter + "\"   (Esc clears)",
                       on_dialog(look, StyleRole::Info));
    } else {
        put_text_until(screen, x + 2, row, right, browse_mode_texts(browser.mode).hint, on_dialog(look, StyleRole::Dim));
    }
    return std::nullopt;
}

// Keeps the highlight and the first shown row inside the list for `rows` rows.
struct ListPlace {
    int highlight = 0;
    int top = 0;
};

ListPlace keep_highlight_shown(const FileBrowser& browser, int count, int rows) {
    // The highlight is clamped to the list, and is 0 for an empty list.
    ListPlace place{std::clamp(browser.highlight, 0, std::max(0, count - 1)), browser.top};
    if (place.highlight < place.top) place.top = place.highlight;
    // With 10 rows and the highlight on position 25, a top of 0 becomes 16, the lowest top that
    // still shows it.
    if (place.highlight > place.top + rows - 1) place.top = place.highlight - rows + 1;
    // Clamping to count - rows stops the view from scrolling into blank rows past the end.
    place.top = std::clamp(place.top, 0, std::max(0, count - rows));
    return place;
}

void draw_entry(Screen& screen, const FileBrowser& browser, const BrowserEntry& entry, bool highlighted, int row,
                const BoxPlace& box, int right, int look, char32_t ellipsis) {
    const int x = box.x;
    const Style selected = style_for(look, StyleRole::MenuSelected);
    // Folder names use the accent style unless the row is highlighted.
    const Style name_style = highlighted ? selected : on_dialog(look, entry.folder ? StyleRole::Accent : StyleRole::Normal);
    const Style plain = highlighted ? selected : on_dialog(look, StyleRole::Normal);
    if (highlighted) {
        for (int column = x + 2; column < right; ++column) put_char(screen, column, row, U' ', selected);
    }
    put_char(screen, x + 2, row, highlighted ? U'>' : U' ', plain);
    // The ".." entry is never shown as marked. Marks are looked up by the entry's full path.
    const bool marked = entry.name != ".." && browser.marked.contains(entry_path(browser, entry));
    put_char(screen, x + 3, row, marked ? U'+' : U' ', plain);
    const std::string size = entry.folder ? "" : attachment_size_text(entry.size);
    const int size_width = static_cast<int>(text_width(size));
    // The name leaves room for the size and 5 more columns. A 96-wide box and a 6-column size give
    // 92 - 11 = 81 columns.
    const int room = std::max((box.width - 4) - (size_width + 5), 0);
    // The slash is added before fitting, so a long folder name can lose its slash to the ellipsis.
    const std::string name = entry.folder ? entry.shown + "/" : entry.shown;
    put_text_until(screen, x + 5, row, right, fit_width(name, static_cast<std::size_t>(room), ellipsis), name_style);
    if (!entry.folder) {
        // The size is right-aligned against the right edge on the same row as the name.
        put_text_right_within(screen, x + 5, right, row, size, highlighted ? selected : on_dialog(look, StyleRole::Dim));
    }
}

}  // namespace

std::string fit_keeping_end(std::string_view text, std::size_t width, char32_t ellipsis) {
    // Text that fits comes back unchanged, even for width 0 when the text is empty. Otherwise a
    // width of 0 gives an empty result.
    if (text_width(text) <= width) return std::string(text);
    if (width == 0) return "";
    // Walk back over whole characters while they fit beside the ellipsis.
    std::vector<std::size_t> starts;
    for (std::size_t pos = 0; pos < text.size();) {
        // Recording each character's byte offset lets the walk back from the end stay on character
        // boundaries.
        starts.push_back(pos);
        decode_utf8(text, pos);
    }
    std::size_t used = 0;
    std::size_t cut = text.size();
    for (auto it = starts.rbegin(); it != starts.rend(); ++it) {
        std::size_t pos = *it;
        const std::size_t columns = static_cast<std::size_t>(char_width(decode_utf8(text, pos)));
        // The cut grows toward the front while the tail plus one column for the ellipsis fits.
        // "/home/user/projects" at width 10 becomes the ellipsis followed by "/projects".
        if (used + columns + 1 > width) break;
        used += columns;
        cut = *it;
    }
    std::string out;
    append_utf8(out, ellipsis);
    // If not even the last character fits, cut stays at the end and only the ellipsis is returned.
    out.append(text.substr(cut));
    return out;
}

// The mode changes the hint line: Enter says what it does with a file, Esc goes back to the form a
// folder is chosen for, and five keys are shown: Space only when attaching (it marks), Ctrl-S only
// when choosing a folder (it uses the folder), Left except when attaching, Tab except when
// choosing a folder.
std::vector<Hint> browser_hints(BrowseMode mode) {
    std::vector<Hint> hints = hints_of(browser_key_list().hints);
    // Keys are matched by their exact text in the key list. A key the list lacks makes leave_out
    // or relabel do nothing.
    const auto leave_out = [&](std::string_view key) {
        std::erase_if(hints, [&](const Hint& hint) { return hint.key == key; });
    };
    const auto relabel = [&](std::string_view key, std::string label) {
        for (Hint& hint : hints) {
            if (hint.key == key) hint.label = label;
        }
    };
    switch (mode) {
        case BrowseMode::Attach:
            leave_out("Ctrl-S");
            leave_out("Left");
            relabel("Enter", "open/attach");
            break;
        case BrowseMode::Import:
            leave_out("Space");
            leave_out("Ctrl-S");
            relabel("Enter", "open/import");
            break;
        case BrowseMode::ChooseFolder:
            leave_out("Space");
            leave_out("Tab");
            relabel("Esc", "back");
            break;
    }
    return hints;
}

void prepare_file_browser(FileBrowser& browser, int screen_width, int screen_height) {
    const int rows = list_rows(browser, place_box(screen_width, screen_height));
    // page records how many rows the list shows for this screen.
    browser.page = rows;
    // The highlight and top are clamped against the filtered list, not against every entry in the
    // folder.
    const ListPlace place = keep_highlight_shown(browser, static_cast<int>(listed_entries(browser).size()), rows);
    browser.highlight = place.highlight;
    browser.top = place.top;
}

std::optional<CursorPos> draw_file_browser(Screen& screen, const FileBrowser& browser, int look,
                                           const GlyphSet& glyphs, std::vector<ClickTarget>& targets) {
    const BoxPlace box = place_box(screen.width(), screen.height());
    const int x = box.x;
    const int y = box.y;
    const int right = x + box.width - 2;
    targets.push_back(ClickTarget{0, 0, screen.width(), screen.height(), ClickNothing{}});
    draw_box(screen, x, y, box.width, box.height, style_for(look, StyleRole::Dialog), style_for(look, StyleRole::Border),
             glyphs, BoxTitle{browse_mode_texts(browser.mode).title, style_for(look, StyleRole::Title)});

    // The path is fitted keeping its end, so the current folder's name stays visible when the
    // front is cut.
    put_text_until(screen, x + 2, y + 1, right,
                   fit_keeping_end(shown_path(browser.folder), static_cast<std::size_t>(std::max(box.width - 4, 0)),
                                   glyphs.ellipsis),
                   on_dialog(look, StyleRole::Heading));
    const std::optional<CursorPos> cursor = draw_second_row(screen, browser, box, right, look, glyphs);
    // The rule fills row 3 between the padding columns and separates the header from the list.
    for (int column = x + 2; column < right; ++column) {
        put_char(screen, column, y + 3, glyphs.horizontal, on_dialog(look, StyleRole::Border));
    }

    const int rows = list_rows(browser, box);
    const std::vector<int> listed = listed_entries(browser);
    const int count = static_cast<int>(listed.size());
    const int highlight = browser.highlight;  // both settled when the frame was prepared
    const int top = browser.top;
    const int first_row = y + 4;
    // An empty list shows this line in the first row and registers no entry targets.
    if (count == 0) {
        put_text_until(screen, x + 4, first_row, right, "Nothing here matches.", on_dialog(look, StyleRole::Dim));
    }
    for (int i = 0; i < rows && top + i < count; ++i) {
        const int position = top + i;
        // listed maps the list position to an index in browser.entries.
        const BrowserEntry& entry = browser.entries[static_cast<std::size_t>(listed[static_cast<std::size_t>(position)])];
        draw_entry(screen, browser, entry, position == highlight, first_row + i, box, right, look, glyphs.ellipsis);
        // The target carries the list position, the same number that highlight and top use.
        targets.push_back(ClickTarget{x + 2, first_row + i, right - (x + 2), 1, ClickBrowserEntry{position}});
    }
    const Style dim = on_dialog(look, StyleRole::Dim);
    // The arrows sit one column inside the right edge, on the first and last list rows.
    if (top > 0) put_char(screen, right - 1, first_row, glyphs.up_arrow, dim);
    if (top + rows < count) put_char(screen, right - 1, first_row + rows - 1, glyphs.down_arrow, dim);

    // The note row is the one list_rows reserved, under the same condition of a message or more
    // entries. An error message takes precedence over the note that more entries exist.
    const int note_row = first_row + rows;
    if (browser.message) {
        put_text_until(screen, x + 2, note_row, right, *browser.message, on_dialog(look, StyleRole::Bad));
    } else if (browser.more) {
        put_text_until(screen, x + 2, note_row, right, "This folder has more entries than are listed; type to narrow it.",
                       on_dialog(look, StyleRole::Warn));
    }

    // The hint row is the second-to-last row of the box, just above the bottom border.
    draw_dialog_hints(screen, x + 2, y + box.height - 2, right, browser_hints(browser.mode), look, targets);
    return cursor;
}

}  // namespace kelvo
