/*
 * Checks the drawing helpers on small Screen grids: each test writes characters or strings through
 * put_char, put_text or their aligned variants, then compares rows from row_text or to_plain_text
 * with expected strings. Most cases check how a two-cell wide character is repaired when a later
 * write cuts it in half, and how writes past the edges are clipped.
 */
#include "ui/screen.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "text/utf8.h"

namespace kelvo {
namespace {

// One row as text, with the right half of a wide character shown as '<'.
std::string row_text(const Screen& screen, int row) {
    std::string out;
    for (const Cell& cell : screen.row(row)) {
        // A right half is marked instead of encoded so expected strings show which cells each wide
        // character covers.
        if (cell.is_right_half())
            out += '<';
        else
            append_utf8(out, cell.ch);
    }
    return out;
}

constexpr char32_t kZhong = 0x4E2D;  // 中
constexpr char32_t kWen = 0x6587;    // 文
// The encodings row_text is expected to append for kZhong and kWen, used to build expected rows.
const char* const kZ = "\xE4\xB8\xAD";
const char* const kW = "\xE6\x96\x87";

struct Put {
    int column;
    char32_t ch;
};

TEST(PutChar, RepairsWideCharactersCutInHalf) {
    struct Case {
        const char* name;
        std::vector<Put> puts;
        std::string expected;
    };
    const std::string z = kZ, w = kW;
    // In the six-column row, kZhong at 4 fills columns 4 and 5; kWen at 5 then breaks that pair
    // and cannot fit itself, so both cells end as spaces.
    const std::vector<Case> cases = {
        {"wide character", {{1, kZhong}}, " " + z + "<   "},
        {"wide character in the last column becomes a space", {{5, kZhong}}, "      "},
        {"narrow over the left half", {{1, kZhong}, {1, U'x'}}, " x    "},
        {"narrow over the right half", {{1, kZhong}, {2, U'x'}}, "  x   "},
        {"wide over the right half of another", {{1, kZhong}, {2, kWen}}, "  " + w + "<  "},
        {"wide whose right half covers another's left half", {{2, kZhong}, {1, kWen}}, " " + w + "<   "},
        {"wide over the same wide", {{1, kZhong}, {1, kWen}}, " " + w + "<   "},
        {"wide in the last column over a right half", {{4, kZhong}, {5, kWen}}, "      "},
        {"combining mark changes nothing", {{1, U'a'}, {1, 0x0301}}, " a    "},
        {"control character changes nothing", {{1, U'a'}, {1, U'\t'}}, " a    "},
        {"outside the screen", {{-1, U'x'}, {6, U'y'}}, "      "},
    };
    for (const auto& c : cases) {
        Screen screen(6, 1);
        for (const Put& p : c.puts) put_char(screen, p.column, 0, p.ch, Style{});
        EXPECT_EQ(row_text(screen, 0), c.expected) << c.name;
    }
}

TEST(PutChar, RepairedHalfKeepsItsStyle) {
    Screen screen(4, 1);
    const Style bold = Style{}.with_bold();
    const Style red = Style::colors(Color::basic(1));
    put_char(screen, 0, 0, kZhong, bold);
    put_char(screen, 1, 0, U'x', red);
    // Overwriting the right half blanks the left half but keeps its bold style.
    EXPECT_EQ(screen.at(0, 0), (Cell{U' ', bold}));
    EXPECT_EQ(screen.at(1, 0), (Cell{U'x', red}));
    put_char(screen, 5, 3, U'x', red);  // outside: ignored
    // Row 1 lies outside this one-row screen; like the call above, nothing is checked afterwards.
    put_char(screen, 0, 1, U'x', red);
}

TEST(PutText, ClipsAndSkipsZeroWidth) {
    Screen screen(6, 2);
    // The return is the column after the last drawn cell: starting at 2, "abc" ends at 5.
    EXPECT_EQ(put_text(screen, 2, 0, std::string("abc") + kZ, Style{}), 5);  // 中 would need column 6
    EXPECT_EQ(row_text(screen, 0), "  abc ");
    EXPECT_EQ(put_text(screen, 0, 1, "e\xCC\x81x\tyzuvw", Style{}), 6);
    EXPECT_EQ(row_text(screen, 1), "exyzuv");

    Screen partly(4, 1);
    // Starting at -2, "a" and "b" fall off the left edge and the return is -2 + 6 = 4.
    EXPECT_EQ(put_text(partly, -2, 0, "abcdef", Style{}), 4);
    EXPECT_EQ(row_text(partly, 0), "cdef");
}

TEST(PutText, RightAlignedAndCentred) {
    Screen screen(10, 4);
    put_text_right(screen, 10, 0, "abc", Style{});
    // The column is an exclusive right edge; "abcd" ending at 2 would start at -2, yet the row
    // shows it drawn from column 0.
    put_text_right(screen, 2, 1, "abcd", Style{});
    put_text_centered(screen, 2, "abcd", Style{});
    // Width 4 on 10 columns starts at (10 - 4) / 2 = 3; text wider than the row starts at 0 and is
    // clipped.
    put_text_centered(screen, 3, "abcdefghijkl", Style{});
    EXPECT_EQ(row_text(screen, 0), "       abc");
    EXPECT_EQ(row_text(screen, 1), "abcd      ");
    EXPECT_EQ(row_text(screen, 2), "   abcd   ");
    EXPECT_EQ(row_text(screen, 3), "abcdefghij");

    Screen wide(7, 1);
    put_text_centered(wide, 0, std::string(kZ) + kW, Style{});  // width 4 on 7 columns: starts at 1
    EXPECT_EQ(row_text(wide, 0), std::string(" ") + kZ + "<" + kW + "<  ");
}

TEST(PlainText, OneLinePerRowWithoutTrailingWhiteSpace) {
    EXPECT_EQ(to_plain_text(Screen(5, 3)), "\n\n\n");
    EXPECT_EQ(to_plain_text(Screen(0, 0)), "");

    Screen screen(8, 3, Style{}.with_reverse());
    put_text(screen, 1, 0, std::string(kZ) + "x", Style{}.with_bold());
    put_text(screen, 0, 1, "a b\xC2\xA0", Style{});
    put_char(screen, 7, 2, U'z', Style{});
    // Right halves add nothing, cells after "b" on row 1 are dropped, and the reverse fill leaves
    // no mark.
    EXPECT_EQ(to_plain_text(screen), std::string(" ") + kZ + "x\na b\n       z\n");
}

TEST(Screen, SizeAndFill) {
    const Style fill = Style::colors(Color::indexed(3));
    Screen screen(3, 2, fill);
    EXPECT_EQ(screen.width(), 3);
    EXPECT_EQ(screen.height(), 2);
    EXPECT_EQ(screen.at(2, 1), (Cell{U' ', fill}));
    EXPECT_FALSE(screen.contains(3, 0));
    EXPECT_FALSE(screen.contains(0, -1));
    Screen empty(0, 5);
    put_text(empty, 0, 0, "abc", Style{});  // draws nothing, does not crash
    // A zero-width screen still yields one newline per row.
    EXPECT_EQ(to_plain_text(empty), "\n\n\n\n\n");
}

}  // namespace
}  // namespace kelvo
