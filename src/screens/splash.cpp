#include "screens/splash.h"

#include <algorithm>

#include "product.h"
#include "ui/look.h"

namespace kelvo {

void draw_splash(const App& app, Screen& screen) {
    const int look = effective_look(app);
    screen.fill(style_for(look, StyleRole::Normal));
    const int row = std::max(screen.height() - 4, 0) / 2;
    put_text_centered(screen, row, kProductName, style_for(look, StyleRole::SplashName));
    put_text_centered(screen, row + 1, "by Loomwright", style_for(look, StyleRole::SplashByline));
    put_text_centered(screen, row + 2, std::string(kShortVersion) + " alpha", style_for(look, StyleRole::Dim));
    put_text_centered(screen, row + 4, "press any key", style_for(look, StyleRole::Dim));
}

}  // namespace kelvo
