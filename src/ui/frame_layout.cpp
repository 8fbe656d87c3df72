/*
 * Picks one of three frame modes from the window size and computes the content rectangle each mode
 * leaves for the page.
 */
#include "ui/frame_layout.h"

namespace kelvo {

bool has_description_line(Page page) {
    return page == Page::Sessions || page == Page::Servers || page == Page::Models;
}

FrameLayout choose_frame_layout(int width, int height, bool sidebar_on, Page page) {
    FrameLayout layout;
    if (width < kMinFrameWidth || height < kMinFrameHeight) {
        layout.mode = FrameMode::TooSmall;
        return layout;
    }
    // Tall windows get a blank row between the header and the page.
    const int spare_row = height >= 28 ? 1 : 0;
    // Example: 120 by 30 with the sidebar on, on Sessions, gives content_x 26, width 93, content_y
    // 3 and content_bottom 27, the description line taking row 27.
    if (sidebar_on && width >= kSidebarMinWidth && height >= kSidebarMinHeight) {
        layout.mode = FrameMode::Wide;
        layout.content_x = kSidebarColumns;
        layout.content_width = width - kSidebarColumns - 1;
        layout.content_y = 2 + spare_row;
        layout.content_bottom = has_description_line(page) ? height - 3 : height - 2;
        return layout;
    }
    // Example: 80 by 24 gives content_x 1, width 78, content_y 3 and content_bottom 22.
    layout.mode = FrameMode::Normal;
    layout.content_x = 1;
    layout.content_width = width - 2;
    layout.content_y = 3 + spare_row;
    layout.content_bottom = height - 2;
    return layout;
}

}  // namespace kelvo
