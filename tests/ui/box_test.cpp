/*
 * Checks draw_box, which paints a framed, filled rectangle with an optional title into a Screen.
 * rows flattens a Screen into one string per row, so expected pictures can be compared literally.
 * The style checks show how the border, fill and title styles combine cell by cell. Later cases
 * cover boxes too small to frame, titles without room, and boxes running off the edges.
 */
#include "ui/box.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "text/utf8.h"

namespace kelvo {
namespace {

std::vector<std::string> rows(const Screen& screen) {
    std::vector<std::string> out;
    for (int r = 0; r < screen.height(); ++r) {
        std::string line;
        for (const Cell& cell : screen.row(r))
            if (!cell.is_right_half()) append_utf8(line, cell.ch);
        out.push_back(line);
    }
    return out;
}

const Style kFill = Style{}.with_bg(Color::indexed(17));
const Style kBorder = Style::colors(Color::basic(6), Color::basic(1)).with_bold();
const Style kTitle = Style{}.with_underline();

TEST(DrawBox, FramesFillsAndFitsTheTitle) {
    Screen screen(10, 5);
    // Of the 8 columns, the corner, a dash and a space on each side leave two columns for the
    // title. Settings is cut to S~.
    draw_box(screen, 1, 0, 8, 4, kFill, kBorder, GlyphSet::ascii(), BoxTitle{"Settings", kTitle});
    EXPECT_EQ(rows(screen), (std::vector<std::string>{
                                " +- S~ -+ ",
                                " |      | ",
                                " |      | ",
                                " +------+ ",
                                "          ",
                            }));
    // The frame keeps the border's attributes and colour on the fill's background.
    const Style frame = Style::colors(Color::basic(6), Color::indexed(17)).with_bold();
    EXPECT_EQ(screen.at(1, 0).style, frame);
    EXPECT_EQ(screen.at(8, 2).style, frame);
    EXPECT_EQ(screen.at(4, 0).style, kTitle);
    EXPECT_EQ(screen.at(3, 0).style, kTitle);  // the framing spaces too
    EXPECT_EQ(screen.at(4, 1).style, kFill);
    EXPECT_EQ(screen.at(0, 1).style, Style{});
}

TEST(DrawBox, UnicodeGlyphsAndShortTitle) {
    Screen screen(12, 3);
    draw_box(screen, 0, 0, 12, 3, kFill, kBorder, GlyphSet::unicode(), BoxTitle{"Hi", kTitle});
    EXPECT_EQ(rows(screen)[0], "\u250C\u2500 Hi \u2500\u2500\u2500\u2500\u2500\u2510");
    EXPECT_EQ(rows(screen)[2], "\u2514\u2500\u2500\u2500\u2500\u2500\u2500\u2500\u2500\u2500\u2500\u2518");
}

TEST(DrawBox, DegenerateAndClippedBoxes) {
    Screen screen(6, 3);
    // A box one column wide or one row high draws nothing, so the screen stays blank.
    draw_box(screen, 0, 0, 1, 3, kFill, kBorder, GlyphSet::ascii());
    draw_box(screen, 0, 0, 6, 1, kFill, kBorder, GlyphSet::ascii());
    EXPECT_EQ(rows(screen), (std::vector<std::string>{"      ", "      ", "      "}));

    // Narrow box: no room for a title.
    draw_box(screen, 0, 0, 6, 2, kFill, kBorder, GlyphSet::ascii(), BoxTitle{"Title", kTitle});
    EXPECT_EQ(rows(screen)[0], "+----+");

    Screen clipped(6, 3);
    // Only the visible part is drawn. The three visible columns leave no room for the title.
    draw_box(clipped, 3, 1, 100, 100, kFill, kBorder, GlyphSet::ascii(), BoxTitle{"Long title", kTitle});
    EXPECT_EQ(rows(clipped), (std::vector<std::string>{"      ", "   +- ", "   |  "}));
    // With a negative origin, only the bottom-right corner and the edge next to it fall on screen,
    // on row 1.
    draw_box(clipped, -4, -1, 6, 3, kFill, kBorder, GlyphSet::ascii());
    EXPECT_EQ(rows(clipped)[1], "-+ +- ");
}

}  // namespace
}  // namespace kelvo
