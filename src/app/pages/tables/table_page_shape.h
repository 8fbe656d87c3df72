// The Sessions, Servers and Models pages share their shape: a table with a line above it that
// says what it shows; they differ in their rows and their keys.
#pragma once

#include "app/pages/page_list.h"

namespace kelvo {

PageShape table_page_shape(const KeyList& (*keys)(), std::string_view help_title, std::string_view help_introduction);

}  // namespace kelvo
