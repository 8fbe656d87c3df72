// The small boxes drawn over a page: the confirm dialog and the text view.
#pragma once

#include <vector>

#include "app/click_target.h"
#include "app/overlay.h"
#include "ui/glyphs.h"
#include "ui/screen.h"

namespace kelvo {

// A key and its label, as hint rows show them.
struct Hint {
    std::string key;
    std::string label;
    std::optional<KeyEvent> press;  // the key a click on the hint presses, if any
};

// Draws "key label" pairs two columns apart from (column, row) up to `limit` (exclusive); a hint
// that does not fit and all after it are left out. Hints with a key to press become click targets.
void draw_hint_row(Screen& screen, int column, int row, int limit, const std::vector<Hint>& hints, int look,
                   const Style& background, std::vector<ClickTarget>& targets);

void draw_confirm_dialog(Screen& screen, const ConfirmOverlay& dialog, int look, const GlyphSet& glyphs,
                         std::vector<ClickTarget>& targets);

// The text view; cuts its scroll offset to the last page and stores it back.
void draw_text_view(Screen& screen, TextViewOverlay& view, int look, const GlyphSet& glyphs,
                    std::vector<ClickTarget>& targets);

}  // namespace kelvo
