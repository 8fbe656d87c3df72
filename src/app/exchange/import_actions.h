// Bringing files in: a chat file becomes a saved chat, any other text file is offered in the
// load menu (attach it, start a chat with it, or continue an export as a conversation).
#pragma once

#include <string>

#include "app/app.h"

namespace kelvo {

// The whole import of one file (/import with a file name, the file browser's choice).
void import_file(App& app, const std::string& path);

// An entry taken from the load menu of the file at the path, counted from 0 as shown.
void choose_load_entry(App& app, const std::string& path, int entry);

}  // namespace kelvo
