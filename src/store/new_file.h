// Creating a file that must not exist yet, for exports to a new name: no temporary file, so
// nothing is left beside it, and never through a link or over a file made meanwhile.
#pragma once

#include <string>
#include <string_view>

#include "result.h"

namespace kelvo {

// Creates `path` exclusively with mode 0600, writes all `bytes`, flushes them to stable storage
// and closes it. On failure the file this call created is removed again; the error is the
// operating system's text, as for write_file_safely.
Status write_new_file(const std::string& path, std::string_view bytes);

}  // namespace kelvo
