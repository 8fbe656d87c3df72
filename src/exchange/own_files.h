// Telling the program's own files apart from the places exports may go, so that no export ever
// writes over the data file, the chats or the settings, whatever path leads there.
#pragma once

#include <string>

#include "store/store_paths.h"

namespace kelvo {

// True when `path` is `folder` or lies inside it, compared component by component
// ("/a/bc" is not inside "/a/b"). Both are taken as given; resolve them first.
bool lies_within(const std::string& folder, const std::string& path);

// The path made absolute and free of symbolic links, "." and "..", also when its end does not
// exist yet: the longest existing beginning is made canonical, the rest is read by name.
std::string resolved_path(const std::string& path);

// The data file and its backup, the lock file, the screen settings file and its backup, the
// crash log, and anything in the sessions folder, reached by any path (links, "..").
bool own_file(const StorePaths& paths, const std::string& path);

}  // namespace kelvo
