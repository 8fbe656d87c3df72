// The small boxes drawn over a page: the confirm dialog and the text view.
#pragma once

#include <vector>

#include "app/click_target.h"
#include "app/overlay.h"
#include "screens/hint_rows.h"
#include "ui/glyphs.h"
#include "ui/screen.h"

namespace kelvo {

void draw_confirm_dialog(Screen& screen, const ConfirmOverlay& dialog, int look, const GlyphSet& glyphs,
                         std::vector<ClickTarget>& targets);

// The text view; cuts its scroll offset to the last page and stores it back.
void draw_text_view(Screen& screen, TextViewOverlay& view, int look, const GlyphSet& glyphs,
                    std::vector<ClickTarget>& targets);

}  // namespace kelvo
