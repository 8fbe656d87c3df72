/*
 * Writes the number in decimal and puts a comma before each digit with a multiple of three digits
 * from it to the end: 1234567 gives 1,234,567.
 */
#include "text/digit_groups.h"

namespace kelvo {

std::string group_digits(std::uint64_t number) {
    const std::string digits = std::to_string(number);
    std::string out;
    out.reserve(digits.size() + digits.size() / 3);
    for (std::size_t i = 0; i < digits.size(); ++i) {
        if (i > 0 && (digits.size() - i) % 3 == 0) out.push_back(',');
        out.push_back(digits[i]);
    }
    return out;
}

}  // namespace kelvo
