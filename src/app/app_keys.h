// Where a key goes: the overlay, the message box, the global keys, then the page.
#pragma once

#include "app/app.h"
#include "keys/key_event.h"

namespace kelvo {

// Hands one key (or paste, focus change or mouse event) to the application.
void handle_key(App& app, const KeyEvent& key);

// Opens help on a topic over whatever is open; closing it brings that back.
void open_help(App& app, HelpContext context);

// q and Ctrl-C: quits, asking first when replies are arriving or saves failed.
void request_quit(App& app);

}  // namespace kelvo
