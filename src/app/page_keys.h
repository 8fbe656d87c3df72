// The keys of each page, after the global keys had their turn.
#pragma once

#include "app/app.h"
#include "keys/key_event.h"

namespace kelvo {

void handle_page_key(App& app, const KeyEvent& key);

// The wheel over the page: three rows or lines; negative is up (older text, earlier rows).
void wheel_page(App& app, int steps);

}  // namespace kelvo
