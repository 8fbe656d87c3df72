// The Settings page's keys, clicks and wheel, and what taking an entry of one of its menus does.
#pragma once

#include "app/app.h"
#include "keys/key_event.h"

namespace kelvo {

// The page's keys are settings_page_keys() in app/page_keys.h.
// The wheel moves the highlight by `steps` rows, clamped to the rows.
void settings_page_wheel(App& app, int steps);
// A click highlights the row; a click on the highlighted row changes it.
void settings_page_click(App& app, int row);

// Opens the row's menu or form.
void edit_setting(App& app, int row);

// The menu of a row closed with an entry taken: the setting changes and its file is saved.
void take_settings_menu_entry(App& app, int row, int entry);

}  // namespace kelvo
