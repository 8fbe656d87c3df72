// The whole screen drawn from the application: the page frame, the page, and the overlay on top.
// A frame is made in two steps: preparing brings what the frame shows up to date in the app (the
// conversation's formatted lines, scroll positions kept within their lists), then drawing reads
// the app and changes nothing.
#pragma once

#include <optional>
#include <vector>

#include "app/app.h"
#include "app/click_target.h"
#include "ui/render.h"
#include "ui/screen.h"

namespace kelvo {

// What a drawn frame gives besides its cells.
struct FrameOutput {
    std::optional<CursorPos> cursor;  // where the terminal's cursor should stand, if anywhere
    std::vector<ClickTarget> targets;  // the areas clicks reach, in the order drawn
};

// Brings the state the next frame shows up to date for a screen of this size.
void prepare_frame(App& app, int width, int height);

// Draws everything into the screen from the app as prepared.
FrameOutput draw_app(const App& app, Screen& screen);

// One whole frame: prepares, draws and keeps the frame's click targets in the app. Returns where
// the terminal's cursor should stand.
std::optional<CursorPos> make_frame(App& app, Screen& screen);

}  // namespace kelvo
