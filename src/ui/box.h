// Framed rectangles: dialogs, forms and panels.
#pragma once

#include <optional>
#include <string_view>

#include "ui/glyphs.h"
#include "ui/screen.h"
#include "ui/style.h"

namespace kelvo {

struct BoxTitle {
    std::string_view text;
    Style style;
};

// Fills the rectangle with spaces in the fill style and frames it; the frame takes the border
// style's attributes and foreground on the fill style's background. A title (when the box is
// wider than 6) is fitted to width - 6 columns and drawn as " title " from column x + 2 of the top
// row. Nothing is drawn unless width and height are both above 1.
void draw_box(Screen& screen, int x, int y, int width, int height, const Style& fill, const Style& border,
              const GlyphSet& glyphs, const std::optional<BoxTitle>& title = std::nullopt);

}  // namespace kelvo
