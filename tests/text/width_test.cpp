/*
 * Checks display widths in terminal columns. char_width covers single code points, text_width sums
 * a whole UTF-8 string, and fit_width cuts a string to a column budget and marks the cut with an
 * ellipsis character. The char_width table puts code points on both sides of range edges, so a
 * shifted bound shows up as one failing entry.
 */
#include "text/width.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kelvo {
namespace {

TEST(CharWidth, Table) {
    struct Case {
        char32_t cp;
        int width;
    };
    // Control characters, tab included, have width 0 rather than being rejected. Neighbouring
    // pairs such as 0x23F0/0x23F1, 0xD7A3/0xD7A4 and 0x3FFFD/0x3FFFE mark exactly where a wide
    // range ends.
    const std::vector<Case> cases = {
        {U'a', 1},      {0x4E2D, 2},    {0x0301, 0},    {0x1F600, 2},   {0x00E9, 1},   {U'\t', 0},
        {0x00, 0},      {0x1F, 0},      {0x20, 1},      {0x7E, 1},      {0x7F, 0},     {0x9F, 0},
        {0xA0, 1},      {0x2FF, 1},     {0x36F, 0},     {0x370, 1},     {0x0483, 0},   {0x05BD, 0},
        {0x05BE, 1},    {0x200B, 0},    {0x200D, 0},    {0x2028, 0},    {0x2060, 0},   {0x20D0, 0},
        {0xFE0F, 0},    {0xFEFF, 0},    {0x1F3FB, 0},   {0x1F3FF, 0},   {0xE0100, 0},  {0x1100, 2},
        {0x1160, 1},    {0x231A, 2},    {0x23F0, 2},    {0x23F1, 1},    {0x2E80, 2},   {0x303E, 2},
        {0x303F, 1},    {0x3041, 2},    {0xAC00, 2},    {0xD7A3, 2},    {0xD7A4, 1},   {0xFE30, 2},
        {0xFF01, 2},    {0xFF61, 1},    {0xFFE6, 2},    {0x1F3F8, 2},   {0x1F400, 2},  {0x1F43F, 1},
        {0x1F9FF, 2},   {0x1FA70, 2},   {0x20000, 2},   {0x3FFFD, 2},   {0x3FFFE, 1},  {0x2500, 1},
        {0x2026, 1},    {0xFFFD, 1},    {0x10FFFF, 1},
    };
    for (const auto& c : cases) EXPECT_EQ(char_width(c.cp), c.width) << std::hex << "U+" << uint32_t(c.cp);
}

TEST(TextWidth, SumsCharacterWidths) {
    EXPECT_EQ(text_width(""), 0u);
    EXPECT_EQ(text_width("hello"), 5u);
    EXPECT_EQ(text_width("e\xCC\x81"), 1u);                     // e + combining acute
    EXPECT_EQ(text_width("\xE4\xB8\xAD\xE6\x96\x87!"), 5u);     // two CJK and a letter
    // Tab, carriage return and line feed add nothing, so only a and b count.
    EXPECT_EQ(text_width("a\tb\r\n"), 2u);
    EXPECT_EQ(text_width("\xFF"), 1u);                          // an invalid byte shows as U+FFFD
}

TEST(FitWidth, Table) {
    struct Case {
        std::string text;
        std::size_t width;
        char32_t ellipsis;
        std::string expected;
    };
    // Width 4 with a one-column ellipsis keeps three columns of text, abc, and then the ellipsis.
    // Text that already fits comes back whole. Width 0 gives an empty string, not a lone ellipsis.
    const std::vector<Case> cases = {
        {"abcdef", 4, 0x2026, "abc\xE2\x80\xA6"},
        {"abcdef", 6, 0x2026, "abcdef"},
        {"abcdef", 0, 0x2026, ""},
        {"abcdef", 5, U'~', "abcd~"},
        {"abcdef", 1, U'~', "~"},
        {"", 0, U'~', ""},
        // A wide character that would need the ellipsis' column is left out.
        {"\xE4\xB8\xAD\xE6\x96\x87\xE5\xAD\x97", 4, U'~', "\xE4\xB8\xAD~"},
        {"\xE4\xB8\xAD\xE6\x96\x87\xE5\xAD\x97", 5, U'~', "\xE4\xB8\xAD\xE6\x96\x87~"},
        // A combining mark stays with the letter before it.
        {"ae\xCC\x81xyz", 3, U'~', "ae\xCC\x81~"},
    };
    for (const auto& c : cases) EXPECT_EQ(fit_width(c.text, c.width, c.ellipsis), c.expected) << c.text << " @" << c.width;
}

}  // namespace
}  // namespace kelvo
