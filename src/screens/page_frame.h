// The frame around every page: the header (page bar, number keys, date and counters) or the
// sidebar, the status line and the key hints, in one of three layouts chosen from the window
// size. The page's own drawing fills the content rectangle it returns.
#pragma once

#include <vector>

#include "app/app.h"
#include "app/click_target.h"
#include "ui/frame_extras.h"
#include "ui/frame_layout.h"
#include "ui/screen.h"

namespace kelvo {

// Fills the screen with the look's normal style, draws the frame and appends the click targets
// it registers (page names, the alert counter, sidebar rows, key hints) to `targets`. A window
// below 50 x 12 gets only the "Window too small" lines, no targets and an empty content area.
FrameLayout draw_page_frame(const App& app, const FrameExtras& extras, Screen& screen,
                            std::vector<ClickTarget>& targets);

}  // namespace kelvo
