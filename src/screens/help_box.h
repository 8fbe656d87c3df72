// The help overlay: the sections of its context in a scrollable box over the page.
#pragma once

#include <vector>

#include "app/click_target.h"
#include "app/overlay.h"
#include "ui/glyphs.h"
#include "ui/screen.h"

namespace kelvo {

// Draws the help and stores its scroll offset back cut to the last page, so keys that scroll
// up after End move at once. The screen outside the box takes clicks without doing anything.
void draw_help_box(Screen& screen, HelpOverlay& help, int look, const GlyphSet& glyphs,
                   std::vector<ClickTarget>& targets);

}  // namespace kelvo
