// /tools: the Tools page; /tools on and /tools off switch the current chat's tools.
#pragma once

#include <string_view>

#include "app/app.h"

namespace kelvo {

void tools_command(App& app, std::string_view argument);

}  // namespace kelvo
