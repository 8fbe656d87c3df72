// Drawing the Summary page's rows: figure columns, tally bars, cut texts and scrolling.
#include <gtest/gtest.h>

#include "screens/frame_fixture.h"
#include "app/pages/summary/summary_draw.h"

namespace kelvo {
namespace {

using testing::plain_rows;

// Builds a row of the given kind with only its label set. Every other field keeps its default,
// which is all a heading or a note needs.
SummaryRow text_row(SummaryRowKind kind, std::string text) {
    SummaryRow row;
    row.kind = kind;
    row.label = std::move(text);
    return row;
}

SummaryRow figure(std::string label, std::string value, StyleRole role = StyleRole::Normal) {
    SummaryRow row = text_row(SummaryRowKind::Figure, std::move(label));
    row.value = std::move(value);
    row.role = role;
    return row;
}

// A tally's bar length comes from replies against largest, the biggest count in its group. The
// value text is drawn after the bar.
SummaryRow tally(std::string label, std::string value, std::uint64_t replies, std::uint64_t largest) {
    SummaryRow row = text_row(SummaryRowKind::Tally, std::move(label));
    row.value = std::move(value);
    row.replies = replies;
    row.largest = largest;
    return row;
}

// The same look goes to draw_summary_rows and to style_for, so the expected styles are the ones
// the drawing used.
constexpr int kLook = 0;

// Limits the offset with summary_offset and writes it back through the reference, so a test can
// check what was kept. ASCII glyphs make bars out of '#' and '.'. The screen is copied out only
// when out is given, for style checks.
std::vector<std::string> draw(const std::vector<SummaryRow>& rows, int width, int height, int& offset,
                              const SummaryArea& area, Screen* out = nullptr) {
    Screen screen(width, height);
    offset = summary_offset(offset, rows.size(), area);
    draw_summary_rows(screen, rows, offset, area, kLook, GlyphSet::ascii());
    if (out != nullptr) *out = screen;
    return plain_rows(screen);
}

std::string spaces(int n) { return std::string(static_cast<std::size_t>(n), ' '); }
std::string run(char c, int n) { return std::string(static_cast<std::size_t>(n), c); }

TEST(SummaryPageDraw, FiguresAndTalliesInTheirColumns) {
    const std::vector<SummaryRow> rows = {
        text_row(SummaryRowKind::Heading, "Replies by model"),
        tally("Home box", "4 in 1 chat", 4, 4),
        tally("A very long server name indeed", "3 in 2 chats", 3, 4),
        tally("zero", "0 in 0 chats", 0, 0),
        figure("Saved", "12"),
        SummaryRow{},
        text_row(SummaryRowKind::Note, "Counted the newest 2000 of 2345 chats."),
    };
    int offset = 0;
    Screen screen;
    // Width 60: figure values at column 22; tally labels fit in 20 columns, bars from column 23,
    // each as long as leaves room for its value.
    const std::vector<std::string> drawn = draw(rows, 60, 8, offset, SummaryArea{0, 60, 0, 8}, &screen);
    // Bars start at column 23 and end two columns before the value, so each is 60 - 23 - 2 - the
    // value's length long: 24 for the first tally and 23 for the others. The long label is cut to
    // 18 letters and marked with '~'. Three of four replies give 17.25, so 17 of 23 cells are
    // filled; zero replies leave every cell faint.
    EXPECT_EQ(drawn, (std::vector<std::string>{
                         "Replies by model",
                         "  Home box" + spaces(13) + run('#', 24) + "  4 in 1 chat",
                         "  A very long server ~ " + run('#', 17) + run('.', 6) + "  3 in 2 chats",
                         "  zero" + spaces(17) + run('.', 23) + "  0 in 0 chats",
                         "  Saved" + spaces(15) + "12",
                         "",
                         "Counted the newest 2000 of 2345 chats.",
                         "",
                     }));
    EXPECT_EQ(screen.at(0, 0).style, style_for(kLook, StyleRole::Heading));
    EXPECT_EQ(screen.at(2, 1).style, style_for(kLook, StyleRole::Normal));
    // Column 23 is the first filled cell and column 40 the first of the six empty ones (23 + 17).
    // Column 48 is the value's first letter, after the bar ends at 46 and two spaces follow.
    EXPECT_EQ(screen.at(23, 2).style, style_for(kLook, StyleRole::AccentText));
    EXPECT_EQ(screen.at(40, 2).style, style_for(kLook, StyleRole::Faint));
    EXPECT_EQ(screen.at(48, 2).style, style_for(kLook, StyleRole::Dim));
    // A figure's label is dim and its value takes the row's role, here Normal.
    EXPECT_EQ(screen.at(2, 4).style, style_for(kLook, StyleRole::Dim));
    EXPECT_EQ(screen.at(22, 4).style, style_for(kLook, StyleRole::Normal));
    EXPECT_EQ(screen.at(0, 6).style, style_for(kLook, StyleRole::Dim));
}

TEST(SummaryPageDraw, NarrowAreasCutTextsAtTheirLimits) {
    const std::vector<SummaryRow> rows = {
        figure("Could not be read", "1,234", StyleRole::Bad),
        tally("Home box", "1,200 in 1 chat", 1200, 1200),
    };
    int offset = 0;
    Screen screen;
    // Width 24 from column 3: labels get 8 columns, tally labels 10; the bar keeps its 4 cells and
    // the value stops at the area's right edge.
    const std::vector<std::string> drawn = draw(rows, 30, 2, offset, SummaryArea{3, 24, 0, 2}, &screen);
    // The area covers columns 3 to 26 and labels start at 5, so the figure label keeps 8 letters
    // and its value follows at 13 with no gap. The bar takes columns 16 to 19, and the tally value
    // starting at 22 keeps only five letters before column 27.
    EXPECT_EQ(drawn, (std::vector<std::string>{
                         spaces(5) + "Could no1,234",
                         spaces(5) + "Home box" + spaces(3) + "####  1,200",
                     }));
    // The Bad role colours the figure's value.
    EXPECT_EQ(screen.at(13, 0).style, style_for(kLook, StyleRole::Bad));
}

TEST(SummaryPageDraw, TheOffsetIsLimitedAndArrowsShowWhatIsHidden) {
    std::vector<SummaryRow> rows;
    for (int i = 0; i < 10; ++i) rows.push_back(text_row(SummaryRowKind::Note, "row " + std::to_string(i)));
    struct Case {
        int offset;
        int kept;
        std::vector<std::string> drawn;
    };
    // Ten rows go into a four-row area that starts at screen row 1, so the offset is held between
    // 0 and 6. '^' sits in the area's last column when rows are hidden above, and 'v' when rows
    // are hidden below. Screen rows 0 and 5 stay empty.
    const std::vector<Case> cases = {
        {0, 0, {"", "row 0", "row 1", "row 2", "row 3              v", ""}},
        {3, 3, {"", "row 3              ^", "row 4", "row 5", "row 6              v", ""}},
        {100, 6, {"", "row 6              ^", "row 7", "row 8", "row 9", ""}},
        {-5, 0, {"", "row 0", "row 1", "row 2", "row 3              v", ""}},
    };
    for (const Case& c : cases) {
        int offset = c.offset;
        EXPECT_EQ(draw(rows, 20, 6, offset, SummaryArea{0, 20, 1, 5}), c.drawn) << c.offset;
        EXPECT_EQ(offset, c.kept) << c.offset;
    }
}

TEST(SummaryPageDraw, FilledBarCells) {
    struct Case {
        int cells;
        std::uint64_t replies, largest;
        int filled;
    };
    // Filled cells are cells × replies / largest, rounded half away from zero, with at least one.
    // So 10 × 2 / 3 = 6.67 gives 7, 40 × 7 / 8 = 35, and 0 of 0 still gives 1.
    const std::vector<Case> cases = {
        {10, 1, 3, 3},   {10, 2, 3, 7},  // 3.33 and 6.67
        {10, 1, 20, 1},  // 0.5 rounds away from zero
        {5, 1, 2, 3},    // 2.5 likewise
        {10, 1, 40, 1},  // 0.25: never less than one cell
        {10, 5, 5, 10},  {40, 7, 8, 35}, {4, 0, 0, 1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(filled_bar_cells(c.cells, c.replies, c.largest), c.filled)
            << c.cells << " " << c.replies << "/" << c.largest;
    }
}

}  // namespace
}  // namespace kelvo
