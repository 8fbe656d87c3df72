/*
 * Checks lower-casing of single code points across scripts and of UTF-8 text, where an invalid
 * byte becomes U+FFFD, and the comma grouping of unsigned numbers.
 */
#include "text/lower_case.h"

#include <gtest/gtest.h>

#include "text/digit_groups.h"

namespace kelvo {
namespace {

TEST(LowerCaseChar, Table) {
    struct Case {
        char32_t upper;
        char32_t lower;
    };
    // Code points with no case map to themselves; some map across blocks, as 0x130 to plain i and
    // 0x1E9E to 0xDF.
    const std::vector<Case> cases = {
        {U'A', U'a'},     {U'Z', U'z'},     {U'a', U'a'},     {U'@', U'@'},     {U'[', U'['},
        {0xC0, 0xE0},     {0xD6, 0xF6},     {0xD7, 0xD7},  // multiplication sign has no case
        {0xDE, 0xFE},     {0xDF, 0xDF},     {0x100, 0x101},   {0x101, 0x101},   {0x130, U'i'},
        {0x178, 0xFF},    {0x391, 0x3B1},   {0x3A3, 0x3C3},   {0x410, 0x430},   {0x401, 0x451},
        {0x531, 0x561},   {0x1E9E, 0xDF},   {0x2160, 0x2170}, {0xFF21, 0xFF41}, {0x10400, 0x10428},
        {0x4E2D, 0x4E2D}, {0x1F600, 0x1F600},
    };
    // The values are cast to integers so a failure prints numbers instead of raw char32_t values.
    for (const Case& c : cases)
        EXPECT_EQ(static_cast<std::uint32_t>(lower_case_char(c.upper)), static_cast<std::uint32_t>(c.lower))
            << std::hex << "U+" << static_cast<std::uint32_t>(c.upper);
}

TEST(LowerCase, Texts) {
    EXPECT_EQ(lower_case("Hello, World 42"), "hello, world 42");
    EXPECT_EQ(lower_case("\xC3\x89T\xC3\x89"), "\xC3\xA9t\xC3\xA9");                 // ÉTÉ
    EXPECT_EQ(lower_case("\xD0\x9C\xD0\x98\xD0\xA0"), "\xD0\xBC\xD0\xB8\xD1\x80");  // МИР
    EXPECT_EQ(lower_case(""), "");
    EXPECT_EQ(lower_case("A\xFF" "B"), "a\xEF\xBF\xBD" "b");  // an invalid byte reads as U+FFFD
}

TEST(GroupDigits, CommaEveryThreeDigits) {
    EXPECT_EQ(group_digits(0), "0");
    EXPECT_EQ(group_digits(999), "999");
    EXPECT_EQ(group_digits(1000), "1,000");
    EXPECT_EQ(group_digits(12345), "12,345");
    EXPECT_EQ(group_digits(1234567), "1,234,567");
    // The largest 64-bit unsigned value: twenty digits in seven groups.
    EXPECT_EQ(group_digits(18446744073709551615ull), "18,446,744,073,709,551,615");
}

}  // namespace
}  // namespace kelvo
