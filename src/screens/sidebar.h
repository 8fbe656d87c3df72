// The sidebar of the wide layout: the product's name, one row per page, and the counters.
#pragma once

namespace kelvo {

inline constexpr int kSidebarFirstPageRow = 3;
inline constexpr int kSidebarRowWidth = 22;  // columns 1 to 22

// How many of the four counters fit under the pages in a window of the height.
int sidebar_counter_count(int height);

}  // namespace kelvo
