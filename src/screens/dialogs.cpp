/*
 * Places and draws the confirm dialog, text view, menu and form overlay. Each first pushes a click
 * target covering the whole screen that does nothing, then draws a centred box and its contents.
 * Each ends with a row of hints whose clicks press their keys. The text view and menu compute
 * their box from the same place functions in both the prepare step and the draw step, so the
 * scroll stored while preparing fits the box drawn. Hint rows are read from the overlay key
 * tables, so they list the keys those overlays act on.
 */
#include "screens/dialogs.h"

#include <algorithm>

#include "app/overlays/overlay_keys.h"
#include "form/form_draw.h"
#include "screens/dialog_box.h"
#include "text/utf8.h"
#include "text/width.h"
#include "text/wrap.h"
#include "ui/box.h"
#include "ui/look.h"

namespace kelvo {
namespace {

// The longest beginning of the line that leaves a column for the ellipsis, then the ellipsis.
std::string with_ellipsis(std::string_view line, std::size_t width, char32_t ellipsis) {
    // One column is kept free for the ellipsis. For width 5 and "abcdefg", a through d fit (4
    // columns plus 1), and "e" would need 6, so the result is "abcd" followed by the ellipsis.
    std::string out;
    std::size_t used = 0;
    std::size_t pos = 0;
    while (pos < line.size()) {
        const std::size_t start = pos;
        const int columns = char_width(decode_utf8(line, pos));
        if (used + static_cast<std::size_t>(columns) + 1 > width) break;
        used += static_cast<std::size_t>(columns);
        out.append(line.substr(start, pos - start));
    }
    // The ellipsis is added whenever the width allows one, even if the whole line fitted. A width
    // of 0 gives an empty string.
    if (width > 0) append_utf8(out, ellipsis);
    return out;
}

// A code block's hints are those of its menu but for the first: the menu reads the block where
// its view scrolls it, as a text view does.
std::vector<Hint> code_block_hints(bool viewing) {
    // front() requires both key tables to list at least one hint.
    std::vector<Hint> hints = hints_of(overlay_key_list(OverlayKeys::CodeBlockMenu).hints);
    if (viewing) hints.front() = hints_of(overlay_key_list(OverlayKeys::TextView).hints).front();
    return hints;
}

int widest(const std::vector<MenuEntry>& entries, std::string MenuEntry::*part) {
    // The pointer to member picks whether labels or descriptions are measured. An empty list gives
    // 0.
    int most = 0;
    for (const MenuEntry& entry : entries) most = std::max(most, static_cast<int>(text_width(entry.*part)));
    return most;
}

// The text view's box size on a screen of this size.
struct TextViewPlace {
    int width;
    int height;
};

// Width is the screen less 6, at least 30, never past the screen less 2, at least 10, and at most
// 110. On an 80×24 screen this gives 74×20. On a 20-wide screen it gives 18. Height is the screen
// less 4, at least 8, within the screen less 2, and at least 5.
TextViewPlace text_view_place(int screen_width, int screen_height) {
    return {std::min(110, std::max(10, std::min(std::max(screen_width - 6, 30), screen_width - 2))),
            std::max(5, std::min(std::max(screen_height - 4, 8), screen_height - 2))};
}

std::vector<std::string> text_view_lines(const TextViewOverlay& view, int width) {
    std::vector<std::string> lines;
    for (const std::string& line : view.lines) {
        // Empty lines are kept as blank rows without passing through wrap.
        if (line.empty()) {
            lines.emplace_back();
            continue;
        }
        // Wrapping at width - 4 leaves the two border columns and one padding column on each side.
        for (std::string& part : wrap(line, static_cast<std::size_t>(std::max(width - 4, 1)))) lines.push_back(std::move(part));
    }
    return lines;
}

// The offset cut to the last page of the lines.
int text_view_scroll(int scroll, const std::vector<std::string>& lines, int height) {
    // The visible rows are height - 4. For example, 50 wrapped lines in a 20-high box show 16
    // rows, so the scroll is kept between 0 and 34.
    return std::clamp(scroll, 0, std::max(0, static_cast<int>(lines.size()) - (height - 4)));
}

// The menu's box and its first entry shown, which follows the highlight.
struct MenuPlace {
    int labels;
    int width;
    int height;
    int shown;
    int scroll;
};

MenuPlace menu_place(const MenuOverlay& menu, int screen_width, int screen_height) {
    const bool code_blocks = std::holds_alternative<CodeBlockMenu>(menu.action);
    const int count = static_cast<int>(menu.entries.size());
    // Descriptions count for at most 70 columns. An empty list uses 8 for the label column.
    const int descriptions = std::min(70, widest(menu.entries, &MenuEntry::description));
    const int labels = menu.entries.empty()
                           ? 8
                           : std::min(widest(menu.entries, &MenuEntry::label), std::max(10, screen_width - descriptions - 17));
    // The 11 and 8 cover the borders, padding, the marker and the gap before descriptions. Labels
    // 12 wide with descriptions 30 wide give a width of 53.
    int width = descriptions > 0 ? labels + descriptions + 11 : labels + 8;
    // Code-block menus are at least 62 wide, others at least 36. Any menu stays within the screen
    // less 2 and is at least 10.
    width = std::max(10, std::min(std::max(width, code_blocks ? 62 : 36), screen_width - 2));
    // Entries plus 5 rows for the border, title gap and hint row, within the screen and at least 5
    // high. This leaves shown = height - 4 entry rows.
    const int height = std::max(5, std::min(count + 5, screen_height - 2));
    const int shown = height - 4;
    int scroll = menu.scroll;
    if (menu.highlight < scroll) scroll = menu.highlight;
    // The scroll moves just enough to show the highlight. With 6 rows shown and highlight 9, a
    // scroll of 0 becomes 4.
    if (menu.highlight >= scroll + shown) scroll = menu.highlight - shown + 1;
    // Clamping to count - shown stops a short list from scrolling past its end.
    scroll = std::clamp(scroll, 0, std::max(0, count - shown));
    return {labels, width, height, shown, scroll};
}

}  // namespace

void draw_dialog_hints(Screen& screen, int column, int row, int limit, const std::vector<Hint>& hints, int look,
                       std::vector<ClickTarget>& targets) {
    const Style background = style_for(look, StyleRole::Dialog);
    // Keys and labels take the dialog's background so the hint row blends into the box.
    const Style key_style = style_for(look, StyleRole::Key).with_bg(background.bg);
    const Style label_style = style_for(look, StyleRole::Dim).with_bg(background.bg);
    int x = column;
    for (const Hint& hint : hints) {
        const int width = hint.width();
        if (x + width > limit) break;
        const int start = x;
        // x moves past the key, one space and the label, then two more columns separate hints. The
        // click target spans hint.width() columns from the key's start.
        x = put_text(screen, x, row, hint.key, key_style);
        x = put_text(screen, x + 1, row, hint.label, label_style);
        targets.push_back(ClickTarget{start, row, width, 1, ClickReplayKey{hint.press}});
        x += 2;
    }
}

void draw_confirm_dialog(Screen& screen, const ConfirmOverlay& dialog, int look, const GlyphSet& glyphs,
                         std::vector<ClickTarget>& targets) {
    // The width is the screen less 8, at least 30, capped at 64, within the screen less 2, and at
    // least 10. An 80-column screen gives 64 and a 40-column screen gives 32.
    const int width = std::max(10, std::min(std::min(std::max(screen.width() - 8, 30), 64), screen.width() - 2));
    const std::vector<std::string> lines = wrap(dialog.question, static_cast<std::size_t>(std::max(width - 4, 1)));
    // Lines plus 5 rows leave room for the border, a blank row under the title, a blank row above
    // the hints, and the hint row.
    const int height = std::max(5, std::min(static_cast<int>(lines.size()) + 5, screen.height() - 2));
    const BoxRect box = centred(screen, width, height);
    // The area outside the dialog takes clicks without doing anything.
    targets.push_back(ClickTarget{0, 0, screen.width(), screen.height(), ClickNothing{}});
    draw_dialog_box(screen, box, dialog.title, look, glyphs);

    const Style text = on_dialog(look, StyleRole::Normal);
    // Fewer lines than the question has are shown only when the screen's height limit cut the box.
    const int shown = std::min(static_cast<int>(lines.size()), height - 4);
    for (int i = 0; i < shown; ++i) {
        std::string line = lines[static_cast<std::size_t>(i)];
        if (i == shown - 1 && shown < static_cast<int>(lines.size())) {
            // More than fits: the last shown line ends with the ellipsis.
            line = with_ellipsis(line, static_cast<std::size_t>(width - 4), glyphs.ellipsis);
        }
        // Question text starts two rows into the box, below a blank row under the title, and stops
        // two columns before the right edge.
        put_text_until(screen, box.column + 2, box.row + 2 + i, box.column + width - 2, line, text);
    }
    draw_dialog_hints(screen, box.column + 2, box.row + height - 2, box.column + width - 2,
                      hints_of(overlay_key_list(OverlayKeys::Confirm).hints), look, targets);
}

std::vector<Hint> text_view_hints(const TextViewOverlay& view) {
    // A code block's own hints win over the tool-question hints when both flags are set.
    if (view.code_block) return code_block_hints(true);
    if (view.tool_question_tab) return hints_of(overlay_key_list(OverlayKeys::ToolQuestion).hints);
    return hints_of(overlay_key_list(OverlayKeys::TextView).hints);
}

void prepare_text_view(TextViewOverlay& view, int screen_width, int screen_height) {
    const TextViewPlace place = text_view_place(screen_width, screen_height);
    // The lines are wrapped at the same width draw_text_view uses, so the stored scroll matches
    // the lines it will draw.
    view.scroll = text_view_scroll(view.scroll, text_view_lines(view, place.width), place.height);
}

void draw_text_view(Screen& screen, const TextViewOverlay& view, int look, const GlyphSet& glyphs,
                    std::vector<ClickTarget>& targets) {
    const auto [width, height] = text_view_place(screen.width(), screen.height());
    const BoxRect box = centred(screen, width, height);
    targets.push_back(ClickTarget{0, 0, screen.width(), screen.height(), ClickNothing{}});
    draw_dialog_box(screen, box, view.title, look, glyphs);

    const std::vector<std::string> lines = text_view_lines(view, width);
    const int rows = height - 4;
    const int scroll = view.scroll;  // settled when the frame was prepared
    const Style text = on_dialog(look, view.code_block ? StyleRole::Code : StyleRole::Normal);
    // The loop stops at whichever comes first, the box's rows or the end of the lines. A short
    // text leaves blank rows below.
    for (int i = 0; i < rows && scroll + i < static_cast<int>(lines.size()); ++i) {
        put_text_until(screen, box.column + 2, box.row + 1 + i, box.column + width - 2,
                       lines[static_cast<std::size_t>(scroll + i)], text);
    }
    const Style marker = on_dialog(look, StyleRole::Dim);
    // The up arrow sits in the right padding column on the first text row and shows only when
    // lines are hidden above.
    if (scroll > 0) put_char(screen, box.column + width - 3, box.row + 1, glyphs.up_arrow, marker);
    // The down arrow goes on the last text row when lines remain below the shown page.
    if (scroll + rows < static_cast<int>(lines.size())) {
        put_char(screen, box.column + width - 3, box.row + rows, glyphs.down_arrow, marker);
    }
    draw_dialog_hints(screen, box.column + 2, box.row + height - 2, box.column + width - 2, text_view_hints(view),
                      look, targets);
}

}  // namespace kelvo

namespace kelvo {

std::vector<Hint> menu_hints(const MenuOverlay& menu) {
    if (std::holds_alternative<CodeBlockMenu>(menu.action)) return code_block_hints(false);
    return hints_of(overlay_key_list(OverlayKeys::Menu).hints);
}

void prepare_menu(MenuOverlay& menu, int screen_width, int screen_height) {
    // Only the scroll is kept. draw_menu calls menu_place again with this stored scroll to get the
    // same box and entry rows.
    menu.scroll = menu_place(menu, screen_width, screen_height).scroll;
}

void draw_menu(Screen& screen, const MenuOverlay& menu, int look, const GlyphSet& glyphs,
               std::vector<ClickTarget>& targets) {
    const int count = static_cast<int>(menu.entries.size());
    const auto [labels, width, height, shown, scroll] = menu_place(menu, screen.width(), screen.height());

    const BoxRect box = centred(screen, width, height);
    targets.push_back(ClickTarget{0, 0, screen.width(), screen.height(), ClickNothing{}});
    draw_dialog_box(screen, box, menu.title, look, glyphs);
    const Style normal = on_dialog(look, StyleRole::Normal);
    const Style dim = on_dialog(look, StyleRole::Dim);
    const Style selected = style_for(look, StyleRole::MenuSelected);
    for (int i = 0; i < shown && scroll + i < count; ++i) {
        const int entry = scroll + i;
        const MenuEntry& item = menu.entries[static_cast<std::size_t>(entry)];
        const bool highlighted = entry == menu.highlight;
        const int row = box.row + 2 + i;
        const int right = box.column + width - 2;
        // The whole inner row is painted first so the highlight bar spans the box, not just the
        // text.
        for (int x = box.column + 2; x < box.column + width - 2; ++x) put_char(screen, x, row, U' ', highlighted ? selected : normal);
        put_char(screen, box.column + 2, row, highlighted ? U'>' : U' ', highlighted ? selected : normal);
        // The label column ends at labels + 5 or the right edge, whichever is nearer. Descriptions
        // start one column later and are drawn only when there is room before width - 4.
        put_text_until(screen, box.column + 4, row, std::min(box.column + labels + 5, right), item.label,
                       highlighted ? selected : normal);
        if (labels + 6 < width - 4) {
            put_text_until(screen, box.column + labels + 6, row, right, item.description, highlighted ? selected : dim);
        }
        // Each target carries the entry's index in the full list (scroll + i), not its row on
        // screen.
        targets.push_back(ClickTarget{box.column + 2, row, width - 4, 1, ClickMenuEntry{entry}});
    }
    if (scroll > 0) put_char(screen, box.column + width - 3, box.row + 2, glyphs.up_arrow, dim);
    // The down arrow marks the last entry row when entries lie below it.
    if (scroll + shown < count) put_char(screen, box.column + width - 3, box.row + 1 + shown, glyphs.down_arrow, dim);
    draw_dialog_hints(screen, box.column + 2, box.row + height - 2, box.column + width - 2, menu_hints(menu), look,
                      targets);
}

void prepare_form_overlay(FormOverlay& overlay, int screen_width, int screen_height) {
    settle_form(overlay.form, screen_width, screen_height);
}

std::optional<CursorPos> draw_form_overlay(Screen& screen, const FormOverlay& overlay, int look, const GlyphSet& glyphs,
                                           std::vector<ClickTarget>& targets) {
    // A whole-screen target that does nothing goes first. The form's own parts are added after it
    // from the clicks draw_form reports.
    targets.push_back(ClickTarget{0, 0, screen.width(), screen.height(), ClickNothing{}});
    FormDrawing drawing = draw_form(screen, overlay.form, look, glyphs);
    for (const FormClick& click : drawing.clicks) {
        // Filled in place: building the target whole and moving it in draws a false
        // maybe-uninitialized warning from GCC 12 in optimised builds.
        ClickTarget& target = targets.emplace_back();
        target.column = click.x;
        target.row = click.y;
        target.width = click.width;
        target.height = click.height;
        target.action = ClickFormPart{click.kind, click.index};
    }
    // The cursor position comes from draw_form and places the terminal cursor in the focused
    // field.
    return drawing.cursor;
}

}  // namespace kelvo
