/*
 * Builds each cell of the splash picture from three parallel 8-row tables: the characters, a
 * foreground mask and a background mask. Each mask cell is light (W), dark (G) or none (.). A
 * colour triple chosen by the look supplies the light, dark and ground colours.
 * splash_picture_cell combines both masks with that triple, and in the monochrome look it uses
 * bold and reverse video instead of colours. Only the look index is range-checked; row and column
 * must already lie inside the picture.
 */
#include "screens/splash_picture.h"

#include <array>
#include <string_view>

#include "text/utf8.h"
#include "ui/look_names.h"

namespace kelvo {
namespace {

// The characters, one row per line, and which cells carry a light (W) or dark (G) colour in
// front and behind; "." carries none.
constexpr std::array<std::string_view, kSplashPictureHeight> kCharacters = {
    "    ▋▂▂▂▂▂▂▂▍         ",
    " ▋▂▂▂▂▂▂▂▂▂▂▂▂▂▌  ▌   ",
    "▂▂▂▂▂▂▂▂▂▂▂▂▂▂▂▂▂     ",
    "▂▂▂▂▂▂▂▂▂▂▂▂▂▂▂▂▂ ▌ ▌ ",
    "▂▂▂▂▂▂▂▂▂▂▂▂▂▂▂▂▂     ",
    " ▋▂▂▂▂▂▂▂▂▂▂▂▂▂▌      ",
    " ▋ ▏▋ ▎   ▉ ▍  ▌      ",
    " ▋ ▏▋ ▎   ▉ ▍  ▌      ",
};
// The mask rows are plain ASCII, so a column indexes them directly. The character rows are UTF-8
// and have to be decoded by character_at.
constexpr std::array<std::string_view, kSplashPictureHeight> kForeground = {
    "............W.........",
    "...............W.GG...",
    ".................GGGGG",
    ".................GG..G",
    ".................GGGGG",
    "...............W...GGG",
    "..GG.GG....GG.GG......",
    "..GG.GG....GG.GG......",
};
constexpr std::array<std::string_view, kSplashPictureHeight> kBackground = {
    "....WWWWWWWW..........",
    ".WWWWWWWWWWWWWW..G....",
    "WWWWWWWWWWWWWWWWWGGGGG",
    "WWWWWWWWWWWWWWWWWG..GG",
    "WWWWWWWWWWWWWWWWWGGGGG",
    ".WWWWWWWWWWWWWW....GGG",
    ".GG.GG....GG..G.......",
    ".GG.GG....GG..G.......",
};

// Light and dark fill the W and G cells. Ground is the colour behind every coloured cell, and
// no_color leaves the terminal's own colour.
struct PictureColors {
    Color light;
    Color dark;
    Color ground;
};

// Thin constexpr wrappers that let the colour table below be written compactly.
constexpr Color no_color() { return Color(); }
constexpr Color basic_color(int n) { return Color::basic(static_cast<std::uint8_t>(n)); }
constexpr Color indexed(int n) { return Color::indexed(static_cast<std::uint8_t>(n)); }
constexpr Color hex(std::uint32_t value) { return Color::rgb_hex(value); }

// In look order.
constexpr std::array<PictureColors, kLookCount> kColors = {{
    {basic_color(15), basic_color(7), no_color()},                  // full
    {indexed(231), indexed(66), no_color()},                      // teal
    {hex(0xe3e4dc), hex(0x959f9e), hex(0x242830)},  // winter
    {hex(0xe3e4dc), hex(0x9aa6b0), hex(0x1d2431)},  // harbor
    {hex(0xe3e4dc), hex(0x9d9fa8), hex(0x26242f)},  // dusk
    {hex(0xe8e4d4), hex(0x9aa5a2), hex(0x232c30)},  // wendle
    {hex(0xe3e4dc), hex(0x98a39b), hex(0x222b25)},  // spring
    {hex(0xd0c8ba), hex(0xa99282), hex(0x2a231e)},  // autumn
    {hex(0xd9cdc2), hex(0xa8978f), hex(0x2a2123)},  // ember
    {hex(0xe3e4dc), hex(0x9a9a9f), hex(0x1b171d)},  // samhain
    {no_color(), no_color(), no_color()},                          // white
    {indexed(157), indexed(65), indexed(16)},                      // green
    {indexed(223), indexed(137), indexed(16)},                     // amber
    {indexed(255), indexed(245), hex(0x13171e)},              // classic-dark
    {indexed(60), indexed(102), hex(0xeef1f5)},               // classic-light
}};

// Decodes code points from the start of the row on every call, so column n yields the (n+1)th
// character. A column past the end yields the last character decoded, or a space for an empty row.
char32_t character_at(int row, int column) {
    const std::string_view line = kCharacters[static_cast<std::size_t>(row)];
    std::size_t pos = 0;
    char32_t ch = U' ';
    for (int i = 0; i <= column && pos < line.size(); ++i) ch = decode_utf8(line, pos);
    return ch;
}

}  // namespace

Cell splash_picture_cell(int row, int column, int look) {
    const char32_t ch = character_at(row, column);
    const std::size_t at = static_cast<std::size_t>(column);
    const char front = kForeground[static_cast<std::size_t>(row)][at];
    const char back = kBackground[static_cast<std::size_t>(row)][at];
    // A look outside the table falls back to the first entry's colours. The monochrome check below
    // still compares the raw look value.
    const PictureColors& colors = kColors[static_cast<std::size_t>(look >= 0 && look < kLookCount ? look : 0)];
    const auto color_of = [&](char letter) { return letter == 'W' ? colors.light : colors.dark; };

    if (look == kMonoWhite) {
        // No colours at all: bold marks the picture and reverse video stands for a coloured ground.
        Style style;
        // Any marked cell is bold. Reverse video stands in for a background, so two matching
        // letters become a reversed space, which shows as a solid block.
        style.bold = front != '.' || back != '.';
        style.reverse = back != '.';
        return Cell(front != '.' && front == back ? U' ' : ch, style);
    }
    // Unmarked cells keep the default foreground over the ground colour.
    if (front == '.' && back == '.') return Cell(ch, Style::colors(no_color(), colors.ground));
    if (back == '.') return Cell(ch, Style::colors(color_of(front), colors.ground));
    // With only a background letter, that colour becomes the foreground and reverse video paints
    // it behind the character. For example, row 2, column 0 has back 'W' and front '.', so it
    // takes this path in the light colour.
    if (front == '.') return Cell(ch, Style::colors(color_of(back), colors.ground).with_reverse());
    // The same letter in front and behind gives a solid block of that colour, so the glyph is
    // replaced by a reversed space.
    if (front == back) return Cell(U' ', Style::colors(color_of(front), colors.ground).with_reverse());
    // Differing letters draw the front colour over the back colour with no reverse video.
    return Cell(ch, Style::colors(color_of(front), color_of(back)));
}

}  // namespace kelvo
