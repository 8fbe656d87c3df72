// The start-up screen, shown until a key is pressed.
#pragma once

#include "app/app.h"
#include "ui/screen.h"

namespace kelvo {

// The picture (or a box) with the name, the maker and the version, over the look's normal style.
void draw_splash(const App& app, Screen& screen);

}  // namespace kelvo
