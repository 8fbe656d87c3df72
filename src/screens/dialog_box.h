// The box every dialog is drawn in: centred on the screen, with its title in the top border.
#pragma once

#include <string>

#include "ui/glyphs.h"
#include "ui/screen.h"

namespace kelvo {

struct BoxRect {
    int column;
    int row;
    int width;
    int height;
};

BoxRect centred(const Screen& screen, int width, int height);

void draw_dialog_box(Screen& screen, const BoxRect& box, const std::string& title, int look, const GlyphSet& glyphs);

}  // namespace kelvo
