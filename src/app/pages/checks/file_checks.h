// The checks that look at the user's files: who can read the data file, the chats folder and the
// backup, a crash report left behind, how servers are reached, and whether curl is there for
// https. They only look; nothing is written or repaired.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "app/pages/checks/check_item.h"
#include "store/data_file.h"
#include "store/environment.h"
#include "store/store_paths.h"

namespace kelvo {

// A path as it can be shown: invalid UTF-8 as U+FFFD, control characters as "?".
std::string printable_path(std::string_view path);

// The nine permission bits as three octal digits: "600", "644", "040".
std::string mode_text(unsigned mode);

// The items of a run that reads the user's files, in the page's order.
std::vector<CheckItem> file_check_items(const StorePaths& paths, const std::vector<Server>& servers,
                                        const Environment& env);

// The one item of a demo run, which touches no files.
CheckItem sample_data_item();

}  // namespace kelvo
