// The start-up screen, shown until a key is pressed.
#pragma once

#include "app/app.h"
#include "ui/screen.h"

namespace kelvo {

// The name, the maker and the version, centred, over the look's normal style.
void draw_splash(const App& app, Screen& screen);

}  // namespace kelvo
