// The menu and the text view over a page: their keys. What taking a menu entry does belongs to
// whoever opened the menu (the Settings page, the code blocks, the file browser).
#pragma once

#include <vector>

#include "app/app.h"
#include "app/overlays/overlay_keys.h"
#include "keys/key_event.h"

namespace kelvo {

// Opens a menu over the page, replacing any overlay; a Colors menu previews its first highlight.
void open_menu(App& app, MenuOverlay menu);

// Runs the menu's table, the code-block menu's for a menu of code blocks.
void menu_key(App& app, const KeyEvent& key);
// A click on an entry takes it; the wheel moves the highlight by one.
void menu_click(App& app, int entry);
void menu_wheel(App& app, bool up);

// Runs the text view's table, the code view's for a code block.
void text_view_key(App& app, const KeyEvent& key);

const std::vector<OverlayKeyRow>& menu_keys();
const std::vector<OverlayKeyRow>& code_block_menu_keys();
const std::vector<OverlayKeyRow>& text_view_keys();
// A code block shown whole: the text view's keys and the block's own (copy, save, run, shell).
const std::vector<OverlayKeyRow>& code_view_keys();
// The scrolling keys of the text view, which the help box shares. Moving down is not limited
// here: the drawing shows at most the last page and stores the offset back.
const std::vector<OverlayKeyRow>& text_scroll_keys();

// The help topic of the open overlay: "Help: this form", "Help: this menu", ...
HelpContext help_context_of_overlay(const Overlay& overlay);

}  // namespace kelvo
