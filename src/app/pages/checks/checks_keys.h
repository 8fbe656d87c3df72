// What the keys, clicks and the wheel do on the Checks page.
#pragma once

#include "app/app.h"
#include "keys/key_event.h"

namespace kelvo {

// The page's keys are checks_page_keys() in app/page_keys.h: j k Up Down, PgUp PgDn, g Home G
// End move the highlight; e and Enter open the highlighted item's page; R reads the saved chats
// again and checks again.

// A click on an item highlights it; a click on the highlighted one opens its page.
void checks_click_row(App& app, int row);

void checks_wheel(App& app, int steps);

}  // namespace kelvo
