// Drawing the Summary page's rows inside the content rectangle of the page frame.
#pragma once

#include <vector>

#include "app/app.h"
#include "app/pages/summary/summary_rows.h"
#include "ui/frame_layout.h"
#include "ui/glyphs.h"
#include "ui/screen.h"

namespace kelvo {

// Columns x to x + width, rows top to bottom (exclusive).
struct SummaryArea {
    int x = 0;
    int width = 0;
    int top = 0;
    int bottom = 0;
};

// The scroll offset limited to the last page of rows.
int summary_offset(int offset, std::size_t rows, const SummaryArea& area);

// Draws the rows from the scroll offset (so limited) on.
void draw_summary_rows(Screen& screen, const std::vector<SummaryRow>& rows, int offset, const SummaryArea& area,
                       int look, const GlyphSet& glyphs);

// The number of cells of a tally's bar that are filled (at least 1, at most `cells`).
int filled_bar_cells(int cells, std::uint64_t replies, std::uint64_t largest);

// Keeps the page's scroll offset within its rows, before drawing.
void prepare_summary_page(App& app, const FrameLayout& layout);
void draw_summary_page(const App& app, Screen& screen, const FrameLayout& layout);

}  // namespace kelvo
