/*
 * Checks choose_frame_layout, which derives a frame mode and four geometry values from the window
 * size, the sidebar setting and the page. It also checks sidebar_counter_count, which maps window
 * height to a number of sidebar counters. Each table places cases just below and at a threshold.
 */
#include <gtest/gtest.h>

#include "ui/frame_layout.h"
#include "screens/sidebar.h"

namespace kelvo {
namespace {

TEST(FrameLayout, ChosenFromTheWindowAndTheSidebarSetting) {
    struct Case {
        int width;
        int height;
        bool sidebar;
        Page page;
        FrameLayout expected;
    };
    // Under 50 columns or 12 rows the result is TooSmall. Wide needs the sidebar setting, at least
    // 100 columns and at least 24 rows, so 99x24, 100x23 and 120x40 without the sidebar stay
    // Normal.
    const std::vector<Case> cases = {
        {49, 30, true, Page::Chat, {FrameMode::TooSmall, 0, 0, 0, 0}},
        {120, 11, true, Page::Chat, {FrameMode::TooSmall, 0, 0, 0, 0}},
        {50, 12, true, Page::Chat, {FrameMode::Normal, 1, 48, 3, 10}},
        {80, 24, true, Page::Sessions, {FrameMode::Normal, 1, 78, 3, 22}},
        {99, 24, true, Page::Chat, {FrameMode::Normal, 1, 97, 3, 22}},
        {100, 23, true, Page::Chat, {FrameMode::Normal, 1, 98, 3, 21}},
        {120, 40, false, Page::Chat, {FrameMode::Normal, 1, 118, 4, 38}},
        {80, 28, true, Page::Chat, {FrameMode::Normal, 1, 78, 4, 26}},
        {100, 24, true, Page::Chat, {FrameMode::Wide, 26, 73, 2, 22}},
        {100, 24, true, Page::Summary, {FrameMode::Wide, 26, 73, 2, 22}},
        // The table pages keep the row below their content for the description line.
        {100, 24, true, Page::Sessions, {FrameMode::Wide, 26, 73, 2, 21}},
        {100, 24, true, Page::Servers, {FrameMode::Wide, 26, 73, 2, 21}},
        {120, 40, true, Page::Models, {FrameMode::Wide, 26, 93, 3, 37}},
        {100, 27, true, Page::Checks, {FrameMode::Wide, 26, 73, 2, 25}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(choose_frame_layout(c.width, c.height, c.sidebar, c.page), c.expected)
            << c.width << "x" << c.height << " sidebar " << c.sidebar << " page " << static_cast<int>(c.page);
    }
}

TEST(FrameLayout, SidebarCountersByHeight) {
    // Counters first appear at height 16, and the count stops at 4 from height 25.
    const std::vector<std::pair<int, int>> cases = {{12, 0}, {15, 0}, {16, 1}, {19, 2}, {24, 3}, {25, 4}, {40, 4}};
    for (const auto& [height, count] : cases) EXPECT_EQ(sidebar_counter_count(height), count) << height;
}

}  // namespace
}  // namespace kelvo
