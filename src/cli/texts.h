// The three informational texts: help, version line and terms of use.
#pragma once

#include <string>

namespace kelvo {

const std::string& help_text();
std::string version_line();
const std::string& licence_text();

}  // namespace kelvo
