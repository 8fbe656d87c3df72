/*
 * Draws the Summary rows inside the page's content rectangle, starting at a scroll offset that is
 * first limited to the last page of rows. Each row is drawn by its kind: headings and notes across
 * the width, figures as a label column and a value, and tallies as a label, a bar and a value.
 * Arrows in the right column show that rows are hidden above or below. prepare_summary_page writes
 * the limited offset back before drawing, so the keys can store any large value. SummaryPainter
 * bundles the screen, look and glyphs shared by every row.
 */
#include "app/pages/summary/summary_draw.h"

#include <algorithm>

#include "text/utf8.h"
#include "text/width.h"
#include "ui/look.h"

namespace kelvo {
namespace {

struct SummaryPainter {
    Screen& screen;
    int look;
    const GlyphSet& glyphs;

    Style style(StyleRole role) const { return style_for(look, role); }
};

void draw_tally(const SummaryPainter& p, const SummaryRow& row, const SummaryArea& area, int y) {
    const int x = area.x;
    const int w = area.width;
    // The label column is a third of the width, kept between 10 and 30: a width of 90 gives 30,
    // and a width of 24 gives 10.
    const int l = std::clamp(w / 3, 10, 30);
    const std::string label = fit_width(row.label, static_cast<std::size_t>(l), p.glyphs.ellipsis);
    put_text_until(p.screen, x + 2, y, x + l + 2, label, p.style(StyleRole::Normal));
    // Room for the bar after the value and five gap columns: width 90, label 30 and a 16-column
    // value give 90 - 16 - 35 = 39 cells.
    const int u = std::max(0, w - static_cast<int>(text_width(row.value)) - (l + 5));
    const int n = std::clamp(u, 4, 40);
    // A tally with no replies gets an empty bar, since filled_bar_cells never returns less than 1.
    const int f = row.replies == 0 ? 0 : filled_bar_cells(n, row.replies, row.largest);
    const Style full = p.style(StyleRole::AccentText);
    const Style faint = p.style(StyleRole::Faint);
    for (int i = 0; i < n; ++i) {
        const int column = x + l + 3 + i;
        // Stops at the screen's edge instead of drawing off it.
        if (!p.screen.contains(column, y)) break;
        if (i < f) {
            put_char(p.screen, column, y, p.glyphs.full_block, full);
        } else {
            put_char(p.screen, column, y, p.glyphs.light_shade, faint);
        }
    }
    put_text_until(p.screen, x + l + 5 + n, y, x + l + 5 + std::max(n, w - l - 5), row.value, p.style(StyleRole::Dim));
}

void draw_row(const SummaryPainter& p, const SummaryRow& row, const SummaryArea& area, int y) {
    const int x = area.x;
    const int w = area.width;
    switch (row.kind) {
        case SummaryRowKind::Blank:
            return;
        case SummaryRowKind::Heading:
            put_text_until(p.screen, x, y, x + w, row.label, p.style(StyleRole::Heading));
            return;
        case SummaryRowKind::Note:
            put_text_until(p.screen, x, y, x + w, row.label, p.style(StyleRole::Dim));
            return;
        case SummaryRowKind::Figure: {
            // The label column is at most 20 columns: width 90 gives 20, and width 30 gives 10.
            const int label_columns = std::min(w / 3, 20);
            put_text_until(p.screen, x + 2, y, x + label_columns + 2, row.label, p.style(StyleRole::Dim));
            put_text_until(p.screen, x + label_columns + 2, y, x + w, row.value, p.style(row.role));
            return;
        }
        case SummaryRowKind::Tally:
            draw_tally(p, row, area, y);
            return;
    }
}

}  // namespace

int filled_bar_cells(int cells, std::uint64_t replies, std::uint64_t largest) {
    // An empty tally section still fills one cell.
    if (largest == 0) return 1;
    // n × replies ÷ largest to the nearest whole number, halves away from zero.
    const std::uint64_t n = static_cast<std::uint64_t>(std::max(cells, 0));
    // Equals floor(n × replies ÷ largest + ½): 39 cells with 5 of 12 replies gives 402 ÷ 24 = 16.
    const std::uint64_t rounded = (2 * n * replies + largest) / (2 * largest);
    // At least one cell, so any tally with replies shows a mark, however small.
    return static_cast<int>(std::clamp<std::uint64_t>(rounded, 1, std::max<std::uint64_t>(n, 1)));
}

int summary_offset(int offset, std::size_t rows, const SummaryArea& area) {
    // A zero-height area counts as one visible row.
    const int visible = std::max(1, area.bottom - area.top);
    // With 30 rows and 20 visible, the offset is kept within 0..10.
    return std::clamp(offset, 0, std::max(0, static_cast<int>(rows) - visible));
}

void draw_summary_rows(Screen& screen, const std::vector<SummaryRow>& rows, int offset, const SummaryArea& area,
                       int look, const GlyphSet& glyphs) {
    const int visible = std::max(1, area.bottom - area.top);
    const int count = static_cast<int>(rows.size());
    offset = summary_offset(offset, rows.size(), area);
    const SummaryPainter painter{screen, look, glyphs};
    for (int i = offset; i < count && i < offset + visible; ++i) {
        draw_row(painter, rows[static_cast<std::size_t>(i)], area, area.top + i - offset);
    }
    const Style dim = style_for(look, StyleRole::Dim);
    // The up arrow goes on the top line and the down arrow on the last line, both against the
    // right edge.
    if (offset > 0) put_text_right(screen, area.x + area.width, area.top, utf8_encode(glyphs.up_arrow), dim);
    if (offset + visible < count) {
        put_text_right(screen, area.x + area.width, area.bottom - 1, utf8_encode(glyphs.down_arrow), dim);
    }
}

namespace {

SummaryArea summary_area(const FrameLayout& layout) {
    return SummaryArea{layout.content_x, layout.content_width, layout.content_y, layout.content_bottom};
}

}  // namespace

void prepare_summary_page(App& app, const FrameLayout& layout) {
    // The rows are rebuilt here and again when drawing, so both see the same count.
    app.pages.summary.scroll = summary_offset(app.pages.summary.scroll, summary_rows(app).size(), summary_area(layout));
}

void draw_summary_page(const App& app, Screen& screen, const FrameLayout& layout) {
    const SummaryArea area = summary_area(layout);
    draw_summary_rows(screen, summary_rows(app), app.pages.summary.scroll, area, effective_look(app),
                      GlyphSet::choose(app.run.caps.unicode));
}

}  // namespace kelvo
