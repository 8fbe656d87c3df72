// The Checks page's list: items made afresh from the application state each time they are
// asked for, followed by the file checks as they last ran.
#pragma once

#include <vector>

#include "app/app.h"
#include "app/pages/checks/check_item.h"

namespace kelvo {

// Failed saves, unreadable chat files, screen settings problems, servers that do not answer or
// have no default model, then app.file_checks.
std::vector<CheckItem> check_items(const App& app);

// Looks at the files again and replaces app.file_checks in one step: first the pictures the open
// chats name whose files are gone, then the files of file_check_items. A demo run only says that
// nothing is read or written.
void run_file_checks(App& app);

// "A picture is missing: cat.png", naming its chat and where its file should be.
CheckItem missing_picture_item(const MissingPicture& picture);

}  // namespace kelvo
