// The whole screen drawn from the application: the page frame, the page, and the overlay on top.
#pragma once

#include <optional>

#include "app/app.h"
#include "ui/render.h"
#include "ui/screen.h"

namespace kelvo {

// Draws everything into the screen and records the click targets of this frame in the app.
// Returns where the terminal's cursor should stand, if anywhere.
std::optional<CursorPos> draw_app(App& app, Screen& screen);

}  // namespace kelvo
