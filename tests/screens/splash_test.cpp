// The splash screen: which layout a window gets, where its lines go, and the picture's cells.
#include <gtest/gtest.h>

#include "app/app_fixture.h"
#include "screens/app_screen.h"
#include "screens/frame_fixture.h"
#include "screens/splash_layout.h"
#include "screens/splash_picture.h"
#include "ui/look_names.h"

namespace kelvo {
namespace {

// Collects each planned text's row in plan order, so one comparison checks both where the lines go
// and that they stay in the order name, byline, version line, key hint.
std::vector<int> rows_of(const SplashPlan& plan) {
    std::vector<int> rows;
    for (const SplashText& text : plan.texts) rows.push_back(text.row);
    return rows;
}

TEST(SplashLayout, TheWindowTheGlyphsAndTheSettingChooseTheLayout) {
    struct Case {
        std::string name;
        int width, height;
        bool unicode;
        SplashStyle style;
        SplashKind kind;
        std::vector<int> rows;
    };
    // The table brackets each threshold. 26 by 18 is the smallest window that still gets the
    // picture, and one row fewer at 80 by 17 falls back to the box. 46 by 11 is the smallest box,
    // and one column less or one row less ("ten rows") gives the small layout. ASCII glyphs, the
    // Classic style and Off all use the box whenever it fits.
    const std::vector<Case> cases = {
        {"large", 80, 24, true, SplashStyle::Sheep, SplashKind::Picture, {14, 15, 17, 20}},
        {"smallest picture", 26, 18, true, SplashStyle::Sheep, SplashKind::Picture, {11, 12, 14, 17}},
        {"one row short", 80, 17, true, SplashStyle::Sheep, SplashKind::Boxed, {5, 6, 8, 13}},
        {"25 columns: the box of 46 does not fit", 25, 24, true, SplashStyle::Sheep, SplashKind::Small, {10, 11, 12, 14}},
        {"ascii", 80, 24, false, SplashStyle::Sheep, SplashKind::Boxed, {8, 9, 11, 16}},
        {"classic", 200, 60, true, SplashStyle::Classic, SplashKind::Boxed, {26, 27, 29, 34}},
        {"off, shown on request", 80, 24, true, SplashStyle::Off, SplashKind::Boxed, {8, 9, 11, 16}},
        {"box just fits", 46, 11, true, SplashStyle::Sheep, SplashKind::Boxed, {2, 3, 5, 10}},
        {"box one column too wide", 45, 11, false, SplashStyle::Sheep, SplashKind::Small, {3, 4, 5, 7}},
        {"ten rows", 80, 10, true, SplashStyle::Classic, SplashKind::Small, {3, 4, 5, 7}},
        {"tiny", 10, 2, true, SplashStyle::Sheep, SplashKind::Small, {0, 1, 2, 4}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The same flag picks the glyph set and is passed on as the unicode argument, so the two
        // never disagree in these cases.
        const GlyphSet& glyphs = GlyphSet::choose(c.unicode);
        const SplashPlan plan = plan_splash(c.width, c.height, glyphs, c.unicode, c.style);
        EXPECT_EQ(plan.kind, c.kind);
        EXPECT_EQ(rows_of(plan), c.rows);
        // Picture and box are optional parts of the plan, present only for their own kind; the
        // small layout has neither.
        EXPECT_EQ(plan.picture.has_value(), c.kind == SplashKind::Picture);
        EXPECT_EQ(plan.box.has_value(), c.kind == SplashKind::Boxed);
    }
}

TEST(SplashLayout, EachLayoutsTextsAndRoles) {
    const GlyphSet& unicode = GlyphSet::unicode();
    // The two version lines differ only in the separator glyph between the version and the build
    // note.
    EXPECT_EQ(splash_version_line(unicode), "v0.1.1a alpha   ·   built 2026-10-23");
    EXPECT_EQ(splash_version_line(GlyphSet::ascii()), "v0.1.1a alpha   .   built 2026-10-23");

    const SplashPlan picture = plan_splash(80, 24, unicode, true, SplashStyle::Sheep);
    ASSERT_EQ(picture.texts.size(), 4u);
    EXPECT_EQ(picture.texts[0].text, "Kelvo");
    EXPECT_EQ(picture.texts[0].role, StyleRole::SplashName);
    EXPECT_EQ(picture.texts[1].text, "by Loomwright");
    EXPECT_EQ(picture.texts[1].role, StyleRole::SplashByline);
    EXPECT_EQ(picture.texts[2].text, "v0.1.1a alpha   ·   built 2026-10-23");
    EXPECT_EQ(picture.texts[2].role, StyleRole::Dim);
    EXPECT_EQ(picture.texts[3].text, "press any key to continue");
    EXPECT_EQ(picture.texts[3].role, StyleRole::Dim);

    // 30 by 8 is below both the picture and box thresholds, so the small layout is chosen and the
    // version line and key hint lose their tails.
    const SplashPlan small = plan_splash(30, 8, unicode, true, SplashStyle::Sheep);
    EXPECT_EQ(small.texts[2].text, "v0.1.1a alpha");
    EXPECT_EQ(small.texts[3].text, "press any key");

    const SplashPlan boxed = plan_splash(80, 24, unicode, true, SplashStyle::Classic);
    // The boxed layout keeps the full version line and key hint; only the small layout shortens
    // them.
    EXPECT_EQ(boxed.texts[2].text, picture.texts[2].text);
    EXPECT_EQ(boxed.texts[3].text, "press any key to continue");
}

TEST(SplashLayout, ThePictureAndTheBoxArePlacedByTheWindow) {
    struct Case {
        int width, height, column, row;
    };
    // The picture starts at round(W / 2 - 9.98), its top at (H - 18) / 2.
    const std::vector<Case> pictures = {{80, 24, 30, 3}, {81, 25, 31, 3}, {26, 18, 3, 0}, {27, 19, 4, 0}, {200, 60, 90, 21}};
    // Worked: at 81 by 25, 40.5 - 9.98 = 30.52 rounds to 31, and (25 - 18) / 2 is 3 in integer
    // division. At 26 by 18 the picture sits at column 3, row 0, with no margin above.
    for (const Case& c : pictures) {
        const SplashPlan plan = plan_splash(c.width, c.height, GlyphSet::unicode(), true, SplashStyle::Sheep);
        ASSERT_TRUE(plan.picture) << c.width;
        EXPECT_EQ(plan.picture->column, c.column) << c.width;
        EXPECT_EQ(plan.picture->row, c.row) << c.width;
    }
    // The box is the widest line (the version line, 36) + 10 wide and 8 high.
    const SplashPlan plan = plan_splash(80, 24, GlyphSet::ascii(), false, SplashStyle::Sheep);
    ASSERT_TRUE(plan.box);
    // With a width of 46 in an 80-column window, the box starts at (80 - 46) / 2 = 17.
    EXPECT_EQ(plan.box->column, 17);
    EXPECT_EQ(plan.box->row, 6);
    EXPECT_EQ(plan.box->width, 46);
    EXPECT_EQ(plan.box->height, 8);
}

TEST(SplashPicture, CellsTakeTheirColoursFromTheMapsAndTheLook) {
    // Basic colours 15 and 7 give white and grey; the default-constructed Color is the ground that
    // look 0 puts behind its cells.
    const Color white = Color::basic(15), grey = Color::basic(7), ground = Color();
    struct Case {
        std::string name;
        int row, column;
        char32_t ch;
        Style style;
    };
    // A cell's glyph and colours depend on whether its position is lit in the foreground map, the
    // background map, or both. Background-only cells are drawn reversed, and a cell lit in both
    // becomes a reversed space; the dark variants use grey instead of white.
    const std::vector<Case> cases = {
        {"no letter", 0, 0, U' ', Style::colors(Color(), ground)},
        {"foreground only", 0, 12, U'▍', Style::colors(white, ground)},
        {"background only", 0, 4, U'▋', Style::colors(white, ground).with_reverse()},
        {"the same letter in both", 2, 17, U' ', Style::colors(grey, ground).with_reverse()},
        {"dark foreground only", 1, 18, U'▌', Style::colors(grey, ground)},
        {"dark background only", 3, 20, U'▌', Style::colors(grey, ground).with_reverse()},
        {"a leg", 6, 3, U'▏', Style::colors(grey, ground)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The third argument is the look's index, 0 here for every case.
        const Cell cell = splash_picture_cell(c.row, c.column, 0);
        EXPECT_EQ(cell.ch, c.ch);
        EXPECT_EQ(cell.style, c.style);
    }
    // A look with a ground colour of its own puts it behind every cell.
    const Color winter_ground = Color::rgb_hex(0x242830);
    EXPECT_EQ(splash_picture_cell(0, 0, 2).style, Style::colors(Color(), winter_ground));
    // A reversed cell in this look takes its foreground from the look's own colour rather than
    // basic white.
    EXPECT_EQ(splash_picture_cell(2, 0, 2).style, Style::colors(Color::rgb_hex(0xe3e4dc), winter_ground).with_reverse());
    EXPECT_EQ(splash_picture_cell(0, 0, 11).style.bg, Color::indexed(16));  // green
    EXPECT_EQ(splash_picture_cell(0, 12, 14).style.fg, Color::indexed(60));  // classic-light
}

TEST(SplashPicture, MonoWhiteUsesBoldAndReverseOnly) {
    struct Case {
        int row, column;
        char32_t ch;
        bool bold, reverse;
    };
    const std::vector<Case> cases = {
        {0, 0, U' ', false, false}, {0, 12, U'▍', true, false}, {0, 4, U'▋', true, true}, {2, 17, U' ', true, true},
    };
    for (const Case& c : cases) {
        // Under kMonoWhite no colour is set at all. Lit cells become bold, background-map cells
        // also become reversed, and empty cells stay plain.
        const Cell cell = splash_picture_cell(c.row, c.column, kMonoWhite);
        SCOPED_TRACE(std::to_string(c.row) + "," + std::to_string(c.column));
        EXPECT_EQ(cell.ch, c.ch);
        EXPECT_EQ(cell.style.bold, c.bold);
        EXPECT_EQ(cell.style.reverse, c.reverse);
        EXPECT_EQ(cell.style.fg, Color());
        EXPECT_EQ(cell.style.bg, Color());
    }
}

TEST(SplashScreen, DrawnWithThePictureInALargeUnicodeWindow) {
    testing::AppFixture fixture;
    App app = testing::frame_app(fixture);
    // Unicode glyphs plus the splash flag make make_frame draw the picture layout in an 80 by 24
    // window.
    app.run.caps.unicode = true;
    app.loop.splash = true;
    Screen screen(80, 24);
    make_frame(app, screen);
    const std::vector<std::string> rows = testing::plain_rows(screen);
    // The picture's column is 30 and the first four cells of its row 0 are blank, so its first
    // glyph lands at column 34. The style is compared with splash_picture_cell under the app's
    // effective look.
    EXPECT_EQ(rows[3], std::string(34, ' ') + "▋▂▂▂▂▂▂▂▍");
    EXPECT_EQ(screen.at(34, 3).style, splash_picture_cell(0, 4, effective_look(app)).style);
    // The five-letter name starts at (80 - 5) / 2 rounded down, 37, and the 25-letter key hint at
    // (80 - 25) / 2 rounded down, 27.
    EXPECT_EQ(rows[14], std::string(37, ' ') + "Kelvo");
    EXPECT_EQ(screen.at(37, 14).style, testing::role_style(app, StyleRole::SplashName));
    EXPECT_EQ(rows[20], std::string(27, ' ') + "press any key to continue");

    // Turning Unicode off and drawing into the same screen switches to the boxed layout, which
    // must overwrite every row checked below.
    app.run.caps.unicode = false;
    make_frame(app, screen);
    const std::vector<std::string> boxed = testing::plain_rows(screen);
    // The border is 1 + 44 + 1 = 46 columns wide at column 17. The name is centred in the 44 inner
    // columns with 19 before and 20 after, the odd column going to the right.
    EXPECT_EQ(boxed[6], std::string(17, ' ') + "+" + std::string(44, '-') + "+");
    EXPECT_EQ(boxed[8], std::string(17, ' ') + "|" + std::string(19, ' ') + "Kelvo" + std::string(20, ' ') + "|");
}

}  // namespace
}  // namespace kelvo
