// The boxes drawn over a page: the confirm dialog, the menu, the text view and forms.
#pragma once

#include <optional>
#include <vector>

#include "app/click_target.h"
#include "app/overlay.h"
#include "screens/hint_rows.h"
#include "ui/glyphs.h"
#include "ui/render.h"
#include "ui/screen.h"

namespace kelvo {

// Hints on a dialog's background, from `column` up to `limit`; one that does not fit and all after
// it are left out. Each registers a click target that presses its key.
void draw_dialog_hints(Screen& screen, int column, int row, int limit, const std::vector<Hint>& hints, int look,
                       std::vector<ClickTarget>& targets);

void draw_confirm_dialog(Screen& screen, const ConfirmOverlay& dialog, int look, const GlyphSet& glyphs,
                         std::vector<ClickTarget>& targets);

// The menu; keeps its scroll position so the highlighted entry stays shown.
void draw_menu(Screen& screen, MenuOverlay& menu, int look, const GlyphSet& glyphs, std::vector<ClickTarget>& targets);

// A form and its open list; returns where the terminal cursor goes.
std::optional<CursorPos> draw_form_overlay(Screen& screen, FormOverlay& overlay, int look, const GlyphSet& glyphs,
                                           std::vector<ClickTarget>& targets);

// The text view; cuts its scroll offset to the last page and stores it back.
void draw_text_view(Screen& screen, TextViewOverlay& view, int look, const GlyphSet& glyphs,
                    std::vector<ClickTarget>& targets);

}  // namespace kelvo
