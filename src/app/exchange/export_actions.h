// Writing exports: one chat from the export form or /export, every saved chat from the export-all
// form, and the write that waited for "Replace file".
#pragma once

#include <string>

#include "app/app.h"

namespace kelvo {

// Yes to "Replace file": the text is written over the file at the path.
void write_confirmed_export(App& app, const std::string& path, const std::string& content);

}  // namespace kelvo
