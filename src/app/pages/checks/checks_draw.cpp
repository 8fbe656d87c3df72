/*
 * Lays out and draws the Checks page. lay_out_checks turns the items into rows: each item's title,
 * its detail wrapped, then a blank row, all counted in total_rows. prepare_checks_page runs before
 * drawing and writes back a clamped highlight and a scroll offset; draw_checks_page, which only
 * reads the app, builds the same layout again and uses those two values as they are. ChecksPainter
 * puts the marks, titles, details and target labels on the screen and registers one click target
 * per drawn row, each carrying its item's index.
 */
#include "app/pages/checks/checks_draw.h"

#include <algorithm>

#include "app/pages/checks/check_items.h"
#include "ui/page.h"
#include "text/utf8.h"
#include "text/wrap.h"
#include "ui/glyphs.h"
#include "ui/look.h"

namespace kelvo {
namespace {

constexpr int kMinDetailWidth = 10;
constexpr int kTitleIndent = 4;
constexpr int kMarkIndent = 2;

// The switch covers every kind; Normal answers only a value outside the enumerators.
StyleRole kind_role(CheckKind kind) {
    switch (kind) {
        case CheckKind::Bad: return StyleRole::Bad;
        case CheckKind::Warn: return StyleRole::Warn;
        case CheckKind::Info: return StyleRole::Info;
        case CheckKind::Good: return StyleRole::Good;
    }
    return StyleRole::Normal;
}

// Warn and Info marks are plain letters on any terminal; only Bad and Good depend on the glyphs.
char32_t kind_mark(CheckKind kind, const GlyphSet& glyphs, bool unicode) {
    switch (kind) {
        case CheckKind::Bad: return unicode ? U'\u2717' : U'x';
        case CheckKind::Warn: return U'!';
        case CheckKind::Info: return U'i';
        case CheckKind::Good: return glyphs.check_mark;
    }
    return U' ';
}

// What one frame of the page draws with.
struct ChecksPainter {
    Screen& screen;
    std::vector<ClickTarget>& targets;
    const GlyphSet& glyphs;
    bool unicode = true;
    int look = 0;
    int x = 0;
    int width = 0;

    Style style(StyleRole role) const { return style_for(look, role); }
    int right() const { return x + width; }

    // Built in place: moving a whole ClickAction draws a false maybe-uninitialized warning from g++.
    void click_row(int row, int item) const {
        ClickTarget& added = targets.emplace_back();
        added.column = x;
        added.row = row;
        added.width = width;
        added.height = 1;
        added.action.emplace<ClickListRow>(ClickListRow{item});
    }

    // A highlighted title paints the whole row, clipped to the screen edge, in the selected style
    // with ">" at the left; the mark sits two columns in and the title four, ending at the right
    // edge.
    void title_row(int row, const CheckItem& item, bool highlighted) const {
        const StyleRole role = highlighted ? StyleRole::Selected : kind_role(item.kind);
        if (highlighted) {
            const Style selected = style(StyleRole::Selected);
            for (int column = x; column < std::min(right(), screen.width()); ++column) {
                put_char(screen, column, row, U' ', selected);
            }
            put_char(screen, x, row, U'>', selected);
        }
        put_char(screen, x + kMarkIndent, row, kind_mark(item.kind, glyphs, unicode), style(role));
        put_text_until(screen, x + kTitleIndent, row, right(), item.title, style(role));
        // An item with a target page shows the pointer glyph and the page's bar name at the right,
        // dim unless highlighted.
        if (item.target) {
            std::string label;
            append_utf8(label, glyphs.pointer);
            label += ' ' + page_bar_name(*item.target, true);
            put_text_right(screen, right(), row, label, style(highlighted ? StyleRole::Selected : StyleRole::Dim));
        }
    }

    // Detail lines line up under the title text, dim.
    void detail_row(int row, const std::string& line) const {
        put_text_until(screen, x + kTitleIndent, row, right(), line, style(StyleRole::Dim));
    }
};

}  // namespace

ChecksText lay_out_checks(const std::vector<CheckItem>& items, int width) {
    // A width of 40 wraps details at 35 columns; a width of 12 would give 7, so it is raised to
    // 10.
    const std::size_t wrap_width = static_cast<std::size_t>(std::max(kMinDetailWidth, width - 5));
    ChecksText text;
    for (const CheckItem& item : items) {
        CheckBlock block;
        block.title_row = text.total_rows;
        block.detail = wrap(item.detail, wrap_width);
        // end_row is the blank row after the details, so the next title lands just past it: an
        // item at row 0 with two detail lines has its details on rows 1 and 2, its blank on 3, and
        // total_rows becomes 4.
        text.total_rows = block.end_row() + 1;
        text.blocks.push_back(std::move(block));
    }
    return text;
}

int checks_offset_for(int offset, const CheckBlock& highlighted, int total_rows, int visible) {
    // The title is brought into view first; the end check below may then scroll past it for a tall
    // item.
    if (highlighted.title_row < offset) offset = highlighted.title_row;
    // An item taller than the view shows its end rather than its title.
    if (highlighted.end_row() > offset + visible) offset = highlighted.end_row() - visible;
    // With title 20, three detail lines (end row 24), offset 0 and 10 visible rows, the offset
    // becomes 14, showing rows 14 to 23. The last clamp keeps the offset within the text; when
    // everything fits, total_rows minus visible goes negative and the offset is 0.
    return std::max(0, std::min(offset, total_rows - visible));
}

void prepare_checks_page(App& app, const FrameLayout& layout) {
    const std::vector<CheckItem> items = check_items(app);
    const int count = static_cast<int>(items.size());
    // With no items the highlight is 0, which the key handlers also keep.
    app.pages.checks.highlight = std::clamp(app.pages.checks.highlight, 0, std::max(0, count - 1));
    if (count == 0) {
        app.pages.checks.offset = 0;
        return;
    }
    const ChecksText text = lay_out_checks(items, layout.content_width);
    // At least one row counts as visible, so a squeezed content area still gives a usable offset.
    const int visible = std::max(1, layout.content_bottom - layout.content_y);
    // The index is within blocks: the list is not empty and the highlight was clamped to it just
    // above.
    app.pages.checks.offset =
        checks_offset_for(app.pages.checks.offset, text.blocks[static_cast<std::size_t>(app.pages.checks.highlight)],
                          text.total_rows, visible);
}

void draw_checks_page(const App& app, Screen& screen, const FrameLayout& layout, std::vector<ClickTarget>& targets) {
    const std::vector<CheckItem> items = check_items(app);
    const int x = layout.content_x;
    const int width = layout.content_width;
    const int top = layout.content_y;
    const int bottom = layout.content_bottom;
    const int visible = std::max(1, bottom - top);
    const ChecksText text = lay_out_checks(items, width);

    const int count = static_cast<int>(items.size());
    // An empty list draws nothing, not even the scroll arrows.
    if (count == 0) return;
    // The highlight and the offset were settled when the frame was prepared.
    const auto highlight = static_cast<std::size_t>(app.pages.checks.highlight);
    const int offset = app.pages.checks.offset;

    const GlyphSet& glyphs = GlyphSet::choose(app.run.caps.unicode);
    const ChecksPainter painter{screen, targets, glyphs, app.run.caps.unicode, effective_look(app), x, width};
    auto shown = [&](int text_row) { return text_row >= offset && text_row < offset + visible; };
    for (std::size_t i = 0; i < items.size(); ++i) {
        const CheckBlock& block = text.blocks[i];
        // A block whose blank row is at or above the offset, or whose title starts below the view,
        // draws nothing.
        if (block.end_row() <= offset || block.title_row >= offset + visible) continue;
        const int item = static_cast<int>(i);
        if (shown(block.title_row)) {
            const int row = top + block.title_row - offset;
            painter.title_row(row, items[i], i == highlight);
            // The title row and each shown detail row are clickable and all report the same item
            // index.
            painter.click_row(row, item);
        }
        for (std::size_t line = 0; line < block.detail.size(); ++line) {
            const int text_row = block.title_row + 1 + static_cast<int>(line);
            if (!shown(text_row)) continue;
            painter.detail_row(top + text_row - offset, block.detail[line]);
            painter.click_row(top + text_row - offset, item);
        }
    }
    const Style dim = style_for(effective_look(app), StyleRole::Dim);
    // Arrows in the top or bottom right corner tell that rows lie above or below the view.
    if (offset > 0) put_text_right(screen, x + width, top, utf8_encode(glyphs.up_arrow), dim);
    if (offset + visible < text.total_rows) put_text_right(screen, x + width, bottom - 1, utf8_encode(glyphs.down_arrow), dim);
}

}  // namespace kelvo
