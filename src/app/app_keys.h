// Where a key goes: the overlay, the message box, the global keys, then the page.
#pragma once

#include "app/app.h"
#include "keys/key_event.h"

namespace kelvo {

// Hands one key (or paste, focus change or mouse event) to the application.
void handle_key(App& app, const KeyEvent& key);

// Opens help on the topic over whatever is shown; closing it brings back the overlay it covered.
void open_help(App& app, HelpContext context);

// q and Ctrl-C: quits, asking first when replies are arriving or saves failed.
void request_quit(App& app);

// Quits without asking (the program was told to end from outside): arriving replies stop and
// keep what has arrived, and failed saves are tried once more.
void quit_now(App& app);

}  // namespace kelvo
