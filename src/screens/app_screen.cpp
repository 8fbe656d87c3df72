#include "screens/app_screen.h"

#include "screens/dialogs.h"
#include "screens/page_frame.h"
#include "ui/glyphs.h"
#include "ui/look.h"

namespace kelvo {
namespace {

void draw_overlay(App& app, Screen& screen, int look, const GlyphSet& glyphs) {
    if (const ConfirmOverlay* confirm = app.overlay.as<ConfirmOverlay>()) {
        draw_confirm_dialog(screen, *confirm, look, glyphs, app.click_targets);
    } else if (TextViewOverlay* view = app.overlay.as<TextViewOverlay>()) {
        draw_text_view(screen, *view, look, glyphs, app.click_targets);
    }
}

}  // namespace

std::optional<CursorPos> draw_app(App& app, Screen& screen) {
    const int look = effective_look(app);
    const GlyphSet& glyphs = GlyphSet::choose(app.caps.unicode);
    app.click_targets.clear();
    draw_page_frame(app, FrameExtras{}, screen);
    draw_overlay(app, screen, look, glyphs);
    return std::nullopt;
}

}  // namespace kelvo
