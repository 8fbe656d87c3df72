/*
 * The numeric and error_code forms fetch the platform's message and pass it through the string
 * form, which drops everything from " (os error" on.
 */
#include "text/error_text.h"

namespace kelvo {

std::string error_text(std::string_view platform_text) {
    const std::size_t cut = platform_text.find(" (os error");
    return std::string(platform_text.data(), cut == std::string_view::npos ? platform_text.size() : cut);
}

std::string error_text(int os_error) { return error_text(std::system_category().message(os_error)); }

std::string error_text(const std::error_code& error) { return error_text(error.message()); }

}  // namespace kelvo
