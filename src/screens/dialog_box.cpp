/*
 * Places dialog boxes at the screen's centre and draws their border, background and title in the
 * dialog styles of the current look.
 */
#include "screens/dialog_box.h"

#include "ui/box.h"
#include "ui/look.h"

namespace kelvo {

BoxRect centred(const Screen& screen, int width, int height) {
    // Integer halving puts any odd leftover column or row on the right or below. For an 80-column
    // screen and a 30-wide box the column is 25. A box larger than the screen gets a negative
    // position.
    return {(screen.width() - width) / 2, (screen.height() - height) / 2, width, height};
}

void draw_dialog_box(Screen& screen, const BoxRect& box, const std::string& title, int look, const GlyphSet& glyphs) {
    draw_box(screen, box.column, box.row, box.width, box.height, style_for(look, StyleRole::Dialog),
             style_for(look, StyleRole::Border), glyphs, BoxTitle{title, style_for(look, StyleRole::Title)});
}

}  // namespace kelvo
