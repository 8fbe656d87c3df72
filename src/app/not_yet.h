// Keys and commands whose features come in a later version still answer: the status line says
// what is missing, so nothing the user is shown silently does nothing.
#pragma once

#include <string_view>

#include "app/app.h"

namespace kelvo {

// "{feature} is not available in this version yet." (a Notice).
void say_not_available_yet(App& app, std::string_view feature);

}  // namespace kelvo
