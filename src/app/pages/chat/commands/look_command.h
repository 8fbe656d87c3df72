// /look (also /colors, /colours, /theme): choosing the saved colour look by name.
#pragma once

#include <optional>
#include <string_view>

#include "app/app.h"

namespace kelvo {

// A look's name, or blue, dark or light, in any ASCII case; none for anything else.
std::optional<int> look_for_command(std::string_view name);

// The named look becomes the saved one; a look given with -c for this run still shows.
void look_command(App& app, std::string_view argument);

}  // namespace kelvo
