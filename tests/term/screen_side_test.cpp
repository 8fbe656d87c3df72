/*
 * Pins which text parse_screen_side accepts: a plain decimal from 1 to 1000, with at most one
 * leading plus and with leading zeros allowed. The ASCII whitespace around 120 and the non-ASCII
 * bytes around 40 are accepted too. Minus signs, inner spaces, trailing letters, oversized values
 * and non-ASCII digits give nothing.
 */
#include "term/screen_side.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace kelvo {
namespace {

TEST(ScreenSide, CountsOnlyPlainNumbersFromOneTo1000) {
    struct Case {
        std::string value;
        std::optional<int> expected;
    };
    const std::vector<Case> cases = {
        {"80", 80},     {"+80", 80},     {" 120\t", 120}, {"\xc2\xa0" "40\xe3\x80\x80", 40},
        {"1", 1},       {"1000", 1000},  {"0080", 80},    {"0", std::nullopt},
        {"1001", std::nullopt}, {"", std::nullopt},       {"+", std::nullopt},
        {"-5", std::nullopt},   {"8 0", std::nullopt},    {"80x", std::nullopt},
        {"++80", std::nullopt}, {"99999999999999999999", std::nullopt},
        {"\xd9\xa8", std::nullopt},  // an Arabic-Indic digit is not a decimal digit here
    };
    for (const Case& c : cases) EXPECT_EQ(parse_screen_side(c.value), c.expected) << c.value;
}

}  // namespace
}  // namespace kelvo
