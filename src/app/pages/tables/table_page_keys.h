// Keys, clicks and the wheel on the Sessions, Servers and Models pages: the table has the first
// turn, then the page acts on the highlighted row.
#pragma once

#include <optional>
#include <string>

#include "app/app.h"
#include "keys/key_event.h"

namespace kelvo {

// A key on a table page after the global keys had their turn.
void table_page_key(App& app, const KeyEvent& key);

// A click on a heading of the shown table: sorts by that column or says it cannot.
void table_page_click_heading(App& app, int column);
// A click on a row: highlights it; on the highlighted row it acts as Enter.
void table_page_click_row(App& app, int position);
// The wheel: moves the highlight by that many rows (negative is up).
void table_page_wheel(App& app, int rows);

// What each page does with a key the table did not use is its table in app/page_keys.h
// (sessions_page_keys() and the others).

}  // namespace kelvo
