// The Checks page's content: each item as a marked title, its wrapped explanation and a blank
// row, scrolled so the highlighted item shows whole where it can.
#pragma once

#include <string>
#include <vector>

#include "app/app.h"
#include "app/pages/checks/check_item.h"
#include "ui/frame_layout.h"
#include "ui/screen.h"

namespace kelvo {

// Where each item's rows fall in the page's text, before scrolling.
struct CheckBlock {
    int title_row = 0;
    std::vector<std::string> detail;  // wrapped lines

    int end_row() const { return title_row + 1 + static_cast<int>(detail.size()); }  // after the detail
};

struct ChecksText {
    std::vector<CheckBlock> blocks;
    int total_rows = 0;
};

// Details wrapped to max(10, width - 5) columns; each item takes its title, details and a blank row.
ChecksText lay_out_checks(const std::vector<CheckItem>& items, int width);

// The first text row to show so that the highlighted block's title, and then its end, are in view.
int checks_offset_for(int offset, const CheckBlock& highlighted, int total_rows, int visible);

// Keeps the highlight and offset in the app in range for the content rectangle, before drawing.
void prepare_checks_page(App& app, const FrameLayout& layout);

// Draws into the content rectangle and registers a click target for every visible row of an item.
void draw_checks_page(const App& app, Screen& screen, const FrameLayout& layout, std::vector<ClickTarget>& targets);

}  // namespace kelvo
