// The menu and the text view over a page: their keys. What taking a menu entry does belongs to
// whoever opened the menu (the Settings page, the code blocks, the file browser).
#pragma once

#include "app/app.h"
#include "keys/key_event.h"

namespace kelvo {

// Opens a menu over the page, replacing any overlay; a Colors menu previews its first highlight.
void open_menu(App& app, MenuOverlay menu);

void menu_key(App& app, const KeyEvent& key);
// A click on an entry takes it; the wheel moves the highlight by one.
void menu_click(App& app, int entry);
void menu_wheel(App& app, bool up);

void text_view_key(App& app, const KeyEvent& key);

// The scrolling keys of help and text views; false when the key is not one of them. Moving down
// is not limited here: the drawing shows at most the last page and stores the offset back.
bool scroll_text(int& offset, const KeyEvent& key);

// The help topic of the open overlay: "Help: this form", "Help: this menu", ...
HelpContext help_context_of_overlay(const Overlay& overlay);

}  // namespace kelvo
