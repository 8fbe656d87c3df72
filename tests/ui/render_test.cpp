/*
 * Covers terminal output. sgr_sequence turns a Style into one SGR escape. render_frame writes a
 * Screen as a full repaint or as only the rows that differ from a previous Screen. FrameRenderer
 * keeps that previous frame itself, and nearest_palette_index does the 256-colour fallback.
 * Expected strings are built from the same escape pieces, so any change in their order fails a
 * comparison.
 */
#include "ui/render.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "text/utf8.h"
#include "ui/palette.h"

namespace kelvo {
namespace {

TEST(Sgr, EverySequenceStartsFromReset) {
    struct Case {
        const char* name;
        Style style;
        bool true_colour;
        std::string expected;
    };
    // Each sequence starts with 0 so no attribute carries over from the previous cell, and flags
    // come before colours. Basic colours 8 to 15 use the bright ranges, so foreground 8 gives 90
    // and background 15 gives 107.
    const std::vector<Case> cases = {
        {"default", Style{}, true, "\x1b[0;39;49m"},
        {"all flags",
         Style{}.with_bold().with_dim().with_italic().with_underline().with_reverse(), true,
         "\x1b[0;1;2;3;4;7;39;49m"},
        {"basic normal", Style::colors(Color::basic(3), Color::basic(0)), true, "\x1b[0;33;40m"},
        {"basic bright", Style::colors(Color::basic(8), Color::basic(15)), true, "\x1b[0;90;107m"},
        {"indexed", Style::colors(Color::indexed(196), Color::indexed(7)).with_bold(), true,
         "\x1b[0;1;38;5;196;48;5;7m"},
        {"rgb as true colour", Style::colors(Color::rgb(1, 22, 255), Color::rgb_hex(0x000000)), true,
         "\x1b[0;38;2;1;22;255;48;2;0;0;0m"},
        {"rgb as nearest index", Style::colors(Color::rgb(255, 0, 0), Color::rgb(128, 128, 128)), false,
         "\x1b[0;38;5;196;48;5;244m"},
        {"indexed unaffected by true colour", Style::colors(Color::indexed(42)), false, "\x1b[0;38;5;42;49m"},
    };
    for (const auto& c : cases) EXPECT_EQ(sgr_sequence(c.style, c.true_colour), c.expected) << c.name;
}

const std::string kHide = "\x1b[?25l";
const std::string kReset = "\x1b[0m";
const std::string kPlain = "\x1b[0;39;49m";

// Row 0 holds ab in columns 0 and 1 and a bold two-column character in columns 2 and 3. Row 1
// stays blank.
Screen sample() {
    Screen screen(4, 2);
    put_text(screen, 0, 0, "ab", Style{});
    put_text(screen, 2, 0, "\xE4\xB8\xAD", Style{}.with_bold());
    return screen;
}

TEST(RenderFrame, FullRepaint) {
    const Screen screen = sample();
    // A full repaint hides the cursor, resets and clears the screen. It then moves to each row
    // start and writes a style sequence wherever the style changes. It ends with a reset and
    // leaves the cursor hidden, because no cursor position is given.
    const std::string expected = kHide + kReset + "\x1b[2J" +  //
                                 "\x1b[1;1H" + kPlain + "ab\x1b[0;1;39;49m\xE4\xB8\xAD" +
                                 "\x1b[2;1H" + kPlain + "    " +  //
                                 kReset + kHide;
    EXPECT_EQ(render_frame(screen, nullptr, std::nullopt, true), expected);

    // A previous screen of another size forces the same full repaint.
    const Screen other(4, 3);
    EXPECT_EQ(render_frame(screen, &other, std::nullopt, true), expected);
}

TEST(RenderFrame, UnchangedFrameWritesOnlyCursorAndReset) {
    const Screen screen = sample();
    // A CursorPos is sent 1-based as row;column, so column 3, row 1 becomes 2;4, and the cursor is
    // then shown.
    EXPECT_EQ(render_frame(screen, &screen, std::nullopt, true), kHide + kReset + kHide);
    EXPECT_EQ(render_frame(screen, &screen, CursorPos{.column = 3, .row = 1}, true),
              kHide + kReset + "\x1b[2;4H\x1b[?25h");
}

TEST(RenderFrame, OneChangedCellRewritesItsRow) {
    const Screen before = sample();
    Screen after = sample();
    put_char(after, 1, 1, U'x', Style::colors(Color::rgb(255, 0, 0)));
    // The changed row is rewritten from column 1, not just at the changed cell. No leading reset
    // or clear is sent. Without true colour, Rgb 255,0,0 goes out as index 196.
    EXPECT_EQ(render_frame(after, &before, std::nullopt, false),
              kHide + "\x1b[2;1H" + kPlain + " \x1b[0;38;5;196;49mx" + kPlain + "  " + kReset + kHide);
    // A change of style alone counts as a change.
    Screen restyled = sample();
    restyled.at(0, 0).style.underline = true;
    EXPECT_EQ(render_frame(restyled, &before, std::nullopt, true),
              kHide + "\x1b[1;1H\x1b[0;4;39;49ma" + kPlain + "b\x1b[0;1;39;49m\xE4\xB8\xAD" + kReset + kHide);
}

// The frame written the plain way, cell by cell, for comparison with the fast writer.
std::string reference_repaint(const Screen& screen, bool true_colour) {
    std::string out = "\x1b[?25l\x1b[0m\x1b[2J";
    for (int r = 0; r < screen.height(); ++r) {
        out += "\x1b[" + std::to_string(r + 1) + ";1H";
        std::optional<Style> current;
        for (const Cell& cell : screen.row(r)) {
            if (cell.is_right_half()) continue;
            if (current != cell.style) out += sgr_sequence(cell.style, true_colour);
            current = cell.style;
            out += utf8_encode(cell.ch);
        }
    }
    return out + "\x1b[0m\x1b[?25l";
}

TEST(RenderFrame, BusiestScreenMatchesCellByCellOutput) {
    // Longest possible sequences: every flag, Rgb colours with three-digit components, a new
    // style in every cell, four-byte characters.
    Screen screen(9, 4);
    for (int r = 0; r < screen.height(); ++r) {
        for (int c = 0; c < screen.width(); ++c) {
            // n runs from 200 to 235, so every Rgb component has three digits and every cell gets
            // a different style.
            const auto n = static_cast<std::uint8_t>(200 + r * 9 + c);
            const Style style = Style::colors(Color::rgb(n, 255, n), Color::rgb(255, n, 199))
                                    .with_bold().with_dim().with_italic().with_underline().with_reverse();
            put_char(screen, c, r, (c + r) % 3 ? char32_t{0x1F600} : char32_t{0x10FFFF}, style);
        }
    }
    for (bool true_colour : {true, false})
        EXPECT_EQ(render_frame(screen, nullptr, std::nullopt, true_colour), reference_repaint(screen, true_colour));
}

TEST(FrameRenderer, DiffsAgainstTheLastFrameUntilToldToForget) {
    FrameRenderer renderer;
    const std::string full = renderer.render(sample(), std::nullopt, true);
    EXPECT_NE(full.find("\x1b[2J"), std::string::npos);
    // A repeat of the same frame is diffed against the stored one. forget_previous brings back the
    // full repaint.
    EXPECT_EQ(renderer.render(sample(), std::nullopt, true), kHide + kReset + kHide);
    renderer.forget_previous();
    EXPECT_EQ(renderer.render(sample(), std::nullopt, true), full);
}

TEST(NearestPaletteIndex, Table) {
    struct Case {
        int r, g, b;
        int index;
    };
    // 3,3,3 and 12,12,12 fall on either side of the switch from cube entry 16 to gray 232. 115,0,0
    // and 116,0,0 fall on either side of the step from 52 to 88.
    const std::vector<Case> cases = {
        {255, 0, 0, 196},     {128, 128, 128, 244}, {0, 0, 0, 16},       {255, 255, 255, 231},
        {95, 135, 175, 67},   {8, 8, 8, 232},       {238, 238, 238, 255}, {115, 115, 115, 243},
        {115, 0, 0, 52},      {116, 0, 0, 88},      {3, 3, 3, 16},       {12, 12, 12, 232},
        {255, 255, 0, 226},   {200, 100, 50, 167},  {0x24, 0x28, 0x30, 235},
    };
    for (const auto& c : cases)
        EXPECT_EQ(nearest_palette_index(static_cast<std::uint8_t>(c.r), static_cast<std::uint8_t>(c.g),
                                        static_cast<std::uint8_t>(c.b)),
                  c.index)
            << c.r << "," << c.g << "," << c.b;
}

}  // namespace
}  // namespace kelvo
