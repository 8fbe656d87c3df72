// The file browser inside the application: opening it for each purpose, and carrying out what
// its keys choose.
#pragma once

#include "app/app.h"

namespace kelvo {

// Attach (a, Ctrl-F, /attach) or Import (i on Sessions, /import) at the default folder.
void open_file_browser(App& app, BrowseMode mode);

// a, Ctrl-F, /attach without a name: refused with ten files attached, else the browser.
void start_attaching(App& app);

// Ctrl-B in the form that is open: the browser for choosing a folder for its folder field; the
// form waits in the browser and comes back when it closes.
void browse_for_form_folder(App& app);

void file_browser_key(App& app, const KeyEvent& key);
void file_browser_click(App& app, int position);

}  // namespace kelvo
