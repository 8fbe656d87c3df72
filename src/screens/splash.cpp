/*
 * Draws the start-up screen from a plan made by plan_splash from the window size, the glyph set,
 * Unicode support and the splash setting. The screen is filled with the look's normal style, then
 * the picture is drawn cell by cell if the plan has one, then the box if the plan has one, and the
 * centred text lines come last so they sit over both.
 */
#include "screens/splash.h"

#include "screens/splash_layout.h"
#include "screens/splash_picture.h"
#include "ui/box.h"
#include "ui/glyphs.h"
#include "ui/look.h"

namespace kelvo {

void draw_splash(const App& app, Screen& screen) {
    // One look is used for every style on the screen, picture cells included.
    const int look = effective_look(app);
    const GlyphSet& glyphs = GlyphSet::choose(app.run.caps.unicode);
    screen.fill(style_for(look, StyleRole::Normal));
    const SplashPlan plan =
        plan_splash(screen.width(), screen.height(), glyphs, app.run.caps.unicode, app.stored.screen.splash);
    if (plan.picture) {
        for (int row = 0; row < plan.picture->height; ++row) {
            for (int column = 0; column < plan.picture->width; ++column) {
                // Each cell brings its own character and style for the look and is placed at an
                // offset from the picture's top-left corner.
                const Cell cell = splash_picture_cell(row, column, look);
                put_char(screen, plan.picture->column + column, plan.picture->row + row, cell.ch, cell.style);
            }
        }
    }
    if (plan.box) {
        draw_box(screen, plan.box->column, plan.box->row, plan.box->width, plan.box->height,
                 style_for(look, StyleRole::Normal), style_for(look, StyleRole::Border), glyphs);
    }
    for (const SplashText& text : plan.texts) put_text_centered(screen, text.row, text.text, style_for(look, text.role));
}

}  // namespace kelvo
