// Short, readable forms of operating-system error messages.
#pragma once

#include <string>
#include <string_view>
#include <system_error>

namespace kelvo {

// The message the platform gives for an errno value, e.g. "No such file or directory".
std::string error_text(int os_error);
std::string error_text(const std::error_code& error);

// A platform message cut just before the first " (os error", when it has one.
std::string error_text(std::string_view platform_text);

}  // namespace kelvo
