// The Checks page as drawn: marks, targets, the highlight, scrolling and click targets.
#include <gtest/gtest.h>

#include "screens/app_screen.h"
#include "app/pages/checks/checks_draw.h"
#include "screens/frame_fixture.h"
#include "text/utf8.h"

namespace kelvo {
namespace {

using testing::AppFixture;
using testing::role_style;

// Only the number of detail lines matters to the offset, so every line is filled with "x".
CheckBlock block(int title_row, int detail_lines) {
    return CheckBlock{title_row, std::vector<std::string>(static_cast<std::size_t>(detail_lines), "x")};
}

// Width 25 wraps details at 20 columns. The first item takes rows 0 to 2 (title, "short", blank),
// so the second title is on row 3. It then takes 1 + 3 + 1 rows, for 8 in all.
TEST(ChecksLayout, EachItemTakesItsTitleDetailAndABlankRow) {
    const std::vector<CheckItem> items = {
        {"One", "short", CheckKind::Good, std::nullopt},
        {"Two", "a detail long enough to wrap onto more than one line", CheckKind::Warn, Page::Servers},
    };
    const ChecksText text = lay_out_checks(items, 25);  // details wrap to 20 columns
    ASSERT_EQ(text.blocks.size(), 2u);
    EXPECT_EQ(text.blocks[0].title_row, 0);
    EXPECT_EQ(text.blocks[0].detail, std::vector<std::string>{"short"});
    EXPECT_EQ(text.blocks[1].title_row, 3);
    EXPECT_EQ(text.blocks[1].detail,
              (std::vector<std::string>{"a detail long enough", "to wrap onto more", "than one line"}));
    EXPECT_EQ(text.total_rows, 3 + 1 + 3 + 1);
    // Never narrower than ten columns.
    EXPECT_EQ(lay_out_checks({{"T", "abcdefghij klm", CheckKind::Info, std::nullopt}}, 3).blocks[0].detail,
              (std::vector<std::string>{"abcdefghij", "klm"}));
}

// The end of a block is its title row plus its detail lines, with the blank row left out. For
// title 12 with 2 lines the end is row 14, and in a 10-row view the offset is 14 - 10 + 1 = 5. Any
// offset is then clamped to total minus visible (30 - 10 = 20, 20 - 10 = 10) and to no less than
// 0, as when everything fits.
TEST(ChecksLayout, TheOffsetFollowsTheHighlight) {
    struct Case {
        int offset;
        CheckBlock highlighted;
        int total;
        int visible;
        int expected;
    };
    const std::vector<Case> cases = {
        {0, block(0, 2), 20, 10, 0},    // in view already
        {6, block(3, 1), 20, 10, 3},    // title above the view: it becomes the top row
        {0, block(12, 2), 30, 10, 5},   // end below the view: the end becomes the last row
        {0, block(0, 14), 16, 10, 5},   // taller than the view: its end shows
        {15, block(16, 1), 20, 10, 10}, // never past the last full view
        {4, block(0, 1), 3, 10, 0},     // everything fits
    };
    for (const Case& c : cases) {
        EXPECT_EQ(checks_offset_for(c.offset, c.highlighted, c.total, c.visible), c.expected)
            << c.offset << " " << c.highlighted.title_row;
    }
}

// make_app gives every server a model, so no model notes appear, and sets four file checks, one of
// each kind, three of them with targets.
class ChecksDrawing : public ::testing::Test {
protected:
    App make_app() {
        App app = testing::frame_app(fixture, Page::Checks);
        app.run.caps.unicode = true;
        for (Server& server : app.stored.data.servers) server.model = "m";  // no model notes
        app.pages.checks.file_checks = {
            {"Something bad", "It went wrong.", CheckKind::Bad, Page::Sessions},
            {"Data file is private", "/x/kelvo.json (mode 600)", CheckKind::Good, std::nullopt},
            {"A warning", "Look at it.", CheckKind::Warn, Page::Settings},
            {"A note", "For your information.", CheckKind::Info, Page::Models},
        };
        return app;
    }

    // The layout is worked out again after drawing so that the tests can find the content area for
    // this size.
    std::vector<std::string> draw(App& app, int width, int height) {
        screen = Screen(width, height);
        make_frame(app, screen);
        layout = choose_frame_layout(width, height, app.stored.screen.sidebar, Page::Checks);
        return testing::plain_rows(screen);
    }

    std::string text_at(int column, int row, std::size_t count) const {
        std::string text;
        for (std::size_t i = 0; i < count; ++i) append_utf8(text, screen.at(column + static_cast<int>(i), row).ch);
        return text;
    }

    AppFixture fixture;
    Screen screen;
    FrameLayout layout;
};

// Every detail here fits on one line, so each item takes 3 rows and the items start at y, y+3, y+6
// and y+9.
TEST_F(ChecksDrawing, ItemsWithMarksTargetsAndTheHighlight) {
    App app = make_app();
    const std::vector<std::string> rows = draw(app, 80, 30);
    const int x = layout.content_x;
    const int y = layout.content_y;
    const int right = x + layout.content_width;

    // The highlighted first item: ">", the mark, the title, and where Enter goes.
    EXPECT_EQ(text_at(x, y, 17), "> \u2717 Something bad");
    // The target label sits at the right edge, and the Selected style of the highlight runs across
    // the full content width.
    EXPECT_EQ(text_at(right - 10, y, 10), "\u203A Sessions");
    EXPECT_EQ(screen.at(x, y).style, role_style(app, StyleRole::Selected));
    EXPECT_EQ(screen.at(right - 1, y).style, role_style(app, StyleRole::Selected));
    EXPECT_EQ(text_at(x + 4, y + 1, 14), "It went wrong.");
    EXPECT_EQ(screen.at(x + 4, y + 1).style, role_style(app, StyleRole::Dim));
    // The third row of an item is blank.
    EXPECT_EQ(text_at(x, y + 2, 10), std::string(10, ' '));

    // The others in the role of their kind; no target, no pointer.
    EXPECT_EQ(text_at(x, y + 3, 24), "  \u2713 Data file is private");
    // Items that are not highlighted draw their mark and title in the role of their kind.
    EXPECT_EQ(screen.at(x + 2, y + 3).style, role_style(app, StyleRole::Good));
    EXPECT_EQ(screen.at(x + 4, y + 3).style, role_style(app, StyleRole::Good));
    EXPECT_EQ(rows[static_cast<std::size_t>(y + 3)].find("\u203A"), std::string::npos);
    EXPECT_EQ(text_at(x, y + 6, 11), "  ! A warni");
    EXPECT_EQ(screen.at(x + 2, y + 6).style, role_style(app, StyleRole::Warn));
    EXPECT_EQ(text_at(right - 10, y + 6, 10), "\u203A Settings");
    // A target label on a row that is not highlighted is drawn dim.
    EXPECT_EQ(screen.at(right - 1, y + 6).style, role_style(app, StyleRole::Dim));
    EXPECT_EQ(text_at(x, y + 9, 8), "  i A no");
    EXPECT_EQ(screen.at(x + 2, y + 9).style, role_style(app, StyleRole::Info));

    // Title and detail rows highlight their item; the blank row between does nothing.
    const ClickTarget* title = testing::target_at(app.loop.click_targets, x + 5, y + 6);
    const ClickTarget* detail = testing::target_at(app.loop.click_targets, x + 5, y + 7);
    ASSERT_NE(title, nullptr);
    ASSERT_NE(detail, nullptr);
    EXPECT_EQ(std::get<ClickListRow>(title->action).row, 2);
    EXPECT_EQ(std::get<ClickListRow>(detail->action).row, 2);
    EXPECT_EQ(title->column, x);
    EXPECT_EQ(title->width, layout.content_width);
    EXPECT_EQ(testing::target_at(app.loop.click_targets, x + 5, y + 8), nullptr);
}

// Without unicode, Bad is "x", Good is "+", and ">" marks both the highlight and the target
// pointer.
TEST_F(ChecksDrawing, AsciiMarks) {
    App app = make_app();
    app.run.caps.unicode = false;
    draw(app, 80, 30);
    const int x = layout.content_x;
    const int y = layout.content_y;
    EXPECT_EQ(text_at(x, y, 4), "> x ");
    EXPECT_EQ(text_at(x, y + 3, 4), "  + ");
    EXPECT_EQ(text_at(x + layout.content_width - 10, y, 10), "> Sessions");
}

// With 10 more items there are 14 items of 3 rows each, 42 rows in all. An arrow at the right edge
// shows that rows lie below or above the view.
TEST_F(ChecksDrawing, ScrollingKeepsTheHighlightInViewWithArrows) {
    App app = make_app();
    for (int i = 0; i < 10; ++i) {
        app.pages.checks.file_checks.push_back({"Item " + std::to_string(i), "Detail.", CheckKind::Info, std::nullopt});
    }
    draw(app, 60, 16);
    const int x = layout.content_x;
    const int y = layout.content_y;
    const int bottom = layout.content_bottom;
    const int right = x + layout.content_width;
    EXPECT_EQ(app.pages.checks.offset, 0);
    EXPECT_EQ(text_at(right - 1, bottom - 1, 1), "\u2193");
    EXPECT_NE(text_at(right - 1, y, 1), "\u2191");

    // Drawing clamps the highlight to the last of the 14 items (13).
    app.pages.checks.highlight = 1000;  // clamped to the last item
    draw(app, 60, 16);
    EXPECT_EQ(app.pages.checks.highlight, 13);
    // The last item's detail ends the view; only its blank row stays below.
    const int total = 14 * 3;
    // The last item's title is row 39 and its detail row 40. For row 40 to be the last row of a
    // view that is bottom - y rows high, the offset is 41 - (bottom - y), which equals total - 1 -
    // (bottom - y).
    EXPECT_EQ(app.pages.checks.offset, total - 1 - (bottom - y));
    EXPECT_EQ(text_at(right - 1, y, 1), "\u2191");
    EXPECT_EQ(text_at(x, bottom - 2, 9), "> i Item ");
    EXPECT_EQ(text_at(x + 4, bottom - 1, 7), "Detail.");

    // Row 3, the title of item 1, lies above the old offset, so the offset moves to 3.
    app.pages.checks.highlight = 1;  // back up: its title becomes the top row
    draw(app, 60, 16);
    EXPECT_EQ(app.pages.checks.offset, 3);
    EXPECT_EQ(text_at(x, y, 24), "> \u2713 Data file is private");
}

// Bad and Warn each count as one alert. With a Bad item present the badge uses BadgeBad; with only
// a warning left it reads "1 alert" in BadgeWarn.
TEST_F(ChecksDrawing, TheAlertCounterCountsBadAndWarnItems) {
    App app = make_app();
    const std::vector<std::string> rows = draw(app, 80, 30);
    const std::size_t at = rows[0].find("! 2 alerts");
    ASSERT_NE(at, std::string::npos) << rows[0];
    EXPECT_EQ(screen.at(static_cast<int>(at), 0).style, role_style(app, StyleRole::BadgeBad));

    app.pages.checks.file_checks.erase(app.pages.checks.file_checks.begin());  // only the warning is left
    const std::vector<std::string> warned = draw(app, 80, 30);
    const std::size_t warn_at = warned[0].find("! 1 alert");
    ASSERT_NE(warn_at, std::string::npos) << warned[0];
    EXPECT_EQ(screen.at(static_cast<int>(warn_at), 0).style, role_style(app, StyleRole::BadgeWarn));

    // After the first erase the Warn item is at index 1, so this removes it and leaves only Good
    // and Info items, which show no counter.
    app.pages.checks.file_checks.erase(app.pages.checks.file_checks.begin() + 1);
    EXPECT_EQ(draw(app, 80, 30)[0].find("alert"), std::string::npos);
}

}  // namespace
}  // namespace kelvo
