// What the splash screen shows where: one of three layouts, chosen by the screen size, the
// glyphs and the splash setting. Pure, so each layout is tested without drawing.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "store/screen_settings.h"
#include "ui/glyphs.h"
#include "ui/look.h"

namespace kelvo {

enum class SplashKind { Picture, Boxed, Small };

struct SplashText {
    int row = 0;
    std::string text;  // centred on its row
    StyleRole role = StyleRole::Normal;
};

struct SplashRect {
    int column = 0;
    int row = 0;
    int width = 0;
    int height = 0;
};

struct SplashPlan {
    SplashKind kind = SplashKind::Small;
    std::optional<SplashRect> picture;  // Picture: where the picture's top-left cell goes
    std::optional<SplashRect> box;      // Boxed: the frame
    std::vector<SplashText> texts;
};

// "v0.1.1a alpha   ·   built 2026-10-23", with the glyph set's middle dot.
std::string splash_version_line(const GlyphSet& glyphs);

SplashPlan plan_splash(int width, int height, const GlyphSet& glyphs, bool unicode, SplashStyle style);

}  // namespace kelvo
