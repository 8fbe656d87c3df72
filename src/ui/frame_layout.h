// Which frame a window gets and where the page's own drawing goes inside it.
#pragma once

#include "ui/page.h"

namespace kelvo {

inline constexpr int kMinFrameWidth = 50;
inline constexpr int kMinFrameHeight = 12;
inline constexpr int kSidebarMinWidth = 100;
inline constexpr int kSidebarMinHeight = 24;
inline constexpr int kSidebarColumns = 26;  // columns 0 to 25

// The numbers are fixed: wide is the layout with the sidebar.
enum class FrameMode { Wide = 0, Normal = 1, TooSmall = 2 };

// The result of drawing the frame: the content rectangle the page fills. content_bottom is the
// row below the last content row. In the too-small layout the rectangle is empty.
struct FrameLayout {
    FrameMode mode = FrameMode::Normal;
    int content_x = 0;
    int content_width = 0;
    int content_y = 0;
    int content_bottom = 0;

    bool operator==(const FrameLayout&) const = default;
};

// The table pages keep a line below their content in the wide layout.
bool has_description_line(Page page);

// Chooses the layout from the window size and the sidebar setting and places the content.
FrameLayout choose_frame_layout(int width, int height, bool sidebar_on, Page page);

}  // namespace kelvo
