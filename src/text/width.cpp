/*
 * Measures UTF-8 text in terminal columns, using two sorted tables of inclusive code point ranges:
 * one for zero-width characters and one for double-width characters. char_width classifies one
 * code point and checks the cheap cases before it searches the tables. text_width sums char_width
 * over the decoded text, with a fast path for ASCII. fit_width uses both to cut text to a column
 * budget and add an ellipsis.
 */
#include "text/width.h"

#include <algorithm>
#include <iterator>

#include "text/utf8.h"

namespace kelvo {
namespace {

struct WidthRange {
    char32_t first;
    char32_t last;
};

// Invisible characters above U+02FF: the common combining marks, zero-width spaces and joiners,
// direction marks, variation selectors and the emoji skin-tone modifiers.
constexpr WidthRange kZeroWidth[] = {
    {0x0300, 0x036F}, {0x0483, 0x0489}, {0x0591, 0x05BD}, {0x0610, 0x061A}, {0x064B, 0x065F},
    {0x1AB0, 0x1AFF}, {0x1DC0, 0x1DFF}, {0x200B, 0x200F}, {0x2028, 0x202E}, {0x2060, 0x2064},
    {0x20D0, 0x20FF}, {0xFE00, 0xFE0F}, {0xFE20, 0xFE2F}, {0xFEFF, 0xFEFF}, {0x1F3FB, 0x1F3FF},
    {0xE0100, 0xE01EF},
};

// East Asian Wide and Full-width characters and the emoji presented as pictures by default.
constexpr WidthRange kWide[] = {
    {0x1100, 0x115F},   {0x231A, 0x231B},   {0x2329, 0x232A},   {0x23E9, 0x23EC},
    {0x23F0, 0x23F0},   {0x23F3, 0x23F3},   {0x25FD, 0x25FE},   {0x2614, 0x2615},
    {0x2648, 0x2653},   {0x267F, 0x267F},   {0x2693, 0x2693},   {0x26A1, 0x26A1},
    {0x26AA, 0x26AB},   {0x26BD, 0x26BE},   {0x26C4, 0x26C5},   {0x26CE, 0x26CE},
    {0x26D4, 0x26D4},   {0x26EA, 0x26EA},   {0x26F2, 0x26F3},   {0x26F5, 0x26F5},
    {0x26FA, 0x26FA},   {0x26FD, 0x26FD},   {0x2705, 0x2705},   {0x270A, 0x270B},
    {0x2728, 0x2728},   {0x274C, 0x274C},   {0x274E, 0x274E},   {0x2753, 0x2755},
    {0x2757, 0x2757},   {0x2795, 0x2797},   {0x27B0, 0x27B0},   {0x27BF, 0x27BF},
    {0x2B1B, 0x2B1C},   {0x2B50, 0x2B50},   {0x2B55, 0x2B55},   {0x2E80, 0x303E},
    {0x3041, 0x33FF},   {0x3400, 0x4DBF},   {0x4E00, 0x9FFF},   {0xA000, 0xA4CF},
    {0xAC00, 0xD7A3},   {0xF900, 0xFAFF},   {0xFE30, 0xFE6F},   {0xFF00, 0xFF60},
    {0xFFE0, 0xFFE6},   {0x1F004, 0x1F004}, {0x1F0CF, 0x1F0CF}, {0x1F18E, 0x1F18E},
    {0x1F191, 0x1F19A}, {0x1F200, 0x1F320}, {0x1F32D, 0x1F335}, {0x1F337, 0x1F37C},
    {0x1F37E, 0x1F393}, {0x1F3A0, 0x1F3CA}, {0x1F3CF, 0x1F3D3}, {0x1F3E0, 0x1F3F0},
    {0x1F3F4, 0x1F3F4}, {0x1F3F8, 0x1F43E}, {0x1F440, 0x1F440}, {0x1F442, 0x1F4FC},
    {0x1F4FF, 0x1F53D}, {0x1F54B, 0x1F54E}, {0x1F550, 0x1F567}, {0x1F57A, 0x1F57A},
    {0x1F595, 0x1F596}, {0x1F5A4, 0x1F5A4}, {0x1F5FB, 0x1F64F}, {0x1F680, 0x1F6C5},
    {0x1F6CC, 0x1F6CC}, {0x1F6D0, 0x1F6D2}, {0x1F6D5, 0x1F6D7}, {0x1F6EB, 0x1F6EC},
    {0x1F6F4, 0x1F6FC}, {0x1F7E0, 0x1F7EB}, {0x1F7F0, 0x1F7F0}, {0x1F90C, 0x1F93A},
    {0x1F93C, 0x1F945}, {0x1F947, 0x1F9FF}, {0x1FA70, 0x1FAFF}, {0x20000, 0x3FFFD},
};

// Requires each table to be sorted by first with no overlaps: upper_bound finds the first range
// that starts past cp, so only the range before it can hold cp. For 0x2615 that range is {0x2614,
// 0x2615}.
template <std::size_t N>
bool in_ranges(const WidthRange (&ranges)[N], char32_t cp) {
    const WidthRange* it = std::upper_bound(std::begin(ranges), std::end(ranges), cp,
                                       [](char32_t value, const WidthRange& r) { return value < r.first; });
    return it != std::begin(ranges) && cp <= std::prev(it)->last;
}

}  // namespace

int char_width(char32_t cp) {
    // Below U+0300 only the C0 and C1 controls and DEL have width 0, and the tables are not
    // searched.
    if (cp < 0x300) return (cp < 0x20 || (cp >= 0x7F && cp <= 0x9F)) ? 0 : 1;
    if (in_ranges(kZeroWidth, cp)) return 0;
    // The zero-width table is searched first because it has ranges below U+1100, where the wide
    // table begins.
    if (cp < 0x1100) return 1;
    return in_ranges(kWide, cp) ? 2 : 1;
}

std::size_t text_width(std::string_view text) {
    std::size_t width = 0;
    std::size_t pos = 0;
    const std::size_t size = text.size();
    while (pos < size) {
        const unsigned char b = static_cast<unsigned char>(text[pos]);
        if (b < 0x80) {
            // The same rule as char_width applies to ASCII here, without a call or any decoding.
            width += (b >= 0x20 && b != 0x7F);
            ++pos;
        } else {
            width += static_cast<std::size_t>(char_width(decode_utf8(text, pos)));
        }
    }
    return width;
}

std::string fit_width(std::string_view text, std::size_t width, char32_t ellipsis) {
    if (text_width(text) <= width) return std::string(text);
    if (width == 0) return {};
    std::size_t used = 0;
    std::size_t pos = 0;
    while (pos < text.size()) {
        std::size_t next = pos;
        const int w = char_width(decode_utf8(text, next));
        // One column is kept free for the ellipsis, which is taken as one column wide: abcdef at
        // width 4 keeps abc and fills four columns. The first character that does not fit ends the
        // cut, even if narrower characters after it would fit.
        if (used + static_cast<std::size_t>(w) + 1 > width) break;
        used += static_cast<std::size_t>(w);
        pos = next;
    }
    std::string out(text.substr(0, pos));
    append_utf8(out, ellipsis);
    return out;
}

}  // namespace kelvo
