// The boxes drawn over a page: the confirm dialog, the menu, the text view and forms.
#pragma once

#include <optional>
#include <vector>

#include "app/click_target.h"
#include "app/overlays/overlay.h"
#include "screens/hint_rows.h"
#include "ui/glyphs.h"
#include "ui/render.h"
#include "ui/screen.h"

namespace kelvo {

// Hints on a dialog's background, from `column` up to `limit`; one that does not fit and all after
// it are left out. Each registers a click target that presses its key.
void draw_dialog_hints(Screen& screen, int column, int row, int limit, const std::vector<Hint>& hints, int look,
                       std::vector<ClickTarget>& targets);

// The hint lines of the menu and the text view, read from their key tables; a code block's
// (in the menu of blocks or in its view) is the blocks' own.
std::vector<Hint> menu_hints(const MenuOverlay& menu);
std::vector<Hint> text_view_hints(const TextViewOverlay& view);

void draw_confirm_dialog(Screen& screen, const ConfirmOverlay& dialog, int look, const GlyphSet& glyphs,
                         std::vector<ClickTarget>& targets);

// Each box has a step that keeps its scroll position in step with a screen of the given size
// (run before drawing), and its drawing, which changes nothing.

// The menu scrolls so the highlighted entry stays shown.
void prepare_menu(MenuOverlay& menu, int screen_width, int screen_height);
void draw_menu(Screen& screen, const MenuOverlay& menu, int look, const GlyphSet& glyphs,
               std::vector<ClickTarget>& targets);

// A form and its open list; drawing returns where the terminal cursor goes.
void prepare_form_overlay(FormOverlay& overlay, int screen_width, int screen_height);
std::optional<CursorPos> draw_form_overlay(Screen& screen, const FormOverlay& overlay, int look,
                                           const GlyphSet& glyphs, std::vector<ClickTarget>& targets);

// The text view's scroll offset is cut to its last page.
void prepare_text_view(TextViewOverlay& view, int screen_width, int screen_height);
void draw_text_view(Screen& screen, const TextViewOverlay& view, int look, const GlyphSet& glyphs,
                    std::vector<ClickTarget>& targets);

}  // namespace kelvo
