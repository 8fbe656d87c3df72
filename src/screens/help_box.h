// The help overlay: the sections of its context in a scrollable box over the page.
#pragma once

#include <vector>

#include "app/click_target.h"
#include "app/overlays/overlay.h"
#include "ui/glyphs.h"
#include "ui/screen.h"

namespace kelvo {

// Cuts the help's scroll offset to its last page on a screen of this size, so keys that scroll
// up after End move at once.
void prepare_help_box(HelpOverlay& help, int screen_width, int screen_height, const GlyphSet& glyphs);

// Draws the help. The screen outside the box takes clicks without doing anything.
void draw_help_box(Screen& screen, const HelpOverlay& help, int look, const GlyphSet& glyphs,
                   std::vector<ClickTarget>& targets);

}  // namespace kelvo
