// The help box as drawn over a page: where its parts go, their styles and the scroll markers.
#include <gtest/gtest.h>

#include "app/app_fixture.h"
#include "screens/app_screen.h"
#include "screens/frame_fixture.h"
#include "text/utf8.h"

namespace kelvo {
namespace {

using testing::AppFixture;
using testing::press;
using testing::role_style;

// A drawn whole frame, overlays included, kept both as cells (for glyphs and styles) and as plain
// rows.
struct Drawn {
    Screen screen;
    std::vector<std::string> rows;

    char32_t at(int column, int row) const { return screen.at(column, row).ch; }
    // The text from a column on, as the plain printout shows it.
    std::string from(int column, int row) const {
        // Cells marked as the right half of a wide character are skipped, so each glyph is
        // appended once. The result is UTF-8, so substr and rfind offsets count bytes, not screen
        // columns, once a multi-byte glyph is passed.
        std::string text;
        for (int x = column; x < screen.width(); ++x) {
            if (!screen.at(x, row).is_right_half()) append_utf8(text, screen.at(x, row).ch);
        }
        return text;
    }
};

Drawn draw(App& app, int width, int height) {
    Drawn drawn{Screen(width, height), {}};
    // make_frame takes the app itself and stores the frame's click targets in
    // app.loop.click_targets, which the click tests read after drawing.
    make_frame(app, drawn.screen);
    drawn.rows = testing::plain_rows(drawn.screen);
    return drawn;
}

// Text in the box keeps its role's style but takes the Dialog role's background, so cells are
// compared against that mix.
Style on_dialog(const App& app, StyleRole role) { return role_style(app, role).with_bg(role_style(app, StyleRole::Dialog).bg); }

App unicode_app(AppFixture& fixture) {
    App app = testing::frame_app(fixture);
    // Unicode makes the frame and scroll markers use the box-drawing and arrow glyphs compared
    // below.
    app.run.caps.unicode = true;
    return app;
}

TEST(HelpBox, TheChatPageHelpAt80By24) {
    AppFixture fixture;
    App app = unicode_app(fixture);
    press(app, "?");
    // At 80x24 the box is 3,2 74x20, so the text area starts at column 5, row 3, is 70 wide and 18
    // rows high.
    const Drawn drawn = draw(app, 80, 24);
    // The frame at column 3, row 2, 74 by 20, with the title.
    EXPECT_EQ(drawn.at(3, 2), U'┌');
    EXPECT_EQ(drawn.at(76, 21), U'┘');
    EXPECT_EQ(drawn.from(5, 2).substr(0, 12), " Help: Chat ");
    EXPECT_EQ(drawn.from(5, 3).substr(0, 13), "The Chat page");
    EXPECT_EQ(drawn.screen.at(5, 3).style, on_dialog(app, StyleRole::Heading));
    EXPECT_EQ(drawn.screen.at(5, 4).style, on_dialog(app, StyleRole::Dim));  // the introduction
    // The first row: the key at the left, the description 23 + 2 columns further.
    int row = 3;
    while (row < 21 && drawn.from(5, row).rfind("Enter  i", 0) != 0) ++row;
    ASSERT_LT(row, 21) << to_plain_text(drawn.screen);
    EXPECT_EQ(drawn.screen.at(5, row).style, on_dialog(app, StyleRole::Key));
    // The key column is 23 plus a gap of 2, so descriptions start at 5 + 25 = 30 and wrap at 70 -
    // 25 = 45 columns.
    EXPECT_EQ(drawn.from(30, row).rfind("Write a message to the model (Esc leaves the", 0), 0u) << drawn.from(30, row);
    EXPECT_EQ(drawn.screen.at(30, row).style, on_dialog(app, StyleRole::Normal));
    EXPECT_EQ(drawn.from(30, row + 1).rfind("box again).", 0), 0u);
    // More below, nothing above.
    EXPECT_EQ(drawn.at(74, 20), U'↓');
    EXPECT_EQ(drawn.screen.at(74, 20).style, on_dialog(app, StyleRole::Dim));
    EXPECT_NE(drawn.at(74, 3), U'↑');
}

TEST(HelpBox, ScrolledToTheEndItShowsTheUpArrowAndUpMovesAtOnce) {
    AppFixture fixture;
    App app = unicode_app(fixture);
    press(app, "2 ? G");
    Drawn drawn = draw(app, 80, 24);
    const int end = app.overlay.as<HelpOverlay>()->scroll;
    EXPECT_GT(end, 0);
    // G leaves the stored offset at the last page rather than past it, so a single k shows a
    // change at once.
    EXPECT_LT(end, 200);  // cut to the last page and kept
    EXPECT_EQ(drawn.at(74, 3), U'↑');
    EXPECT_NE(drawn.at(74, 20), U'↓');
    EXPECT_EQ(drawn.from(5, 20).rfind("settings", 0), 0u) << drawn.from(5, 20);

    press(app, "k");
    drawn = draw(app, 80, 24);
    EXPECT_EQ(app.overlay.as<HelpOverlay>()->scroll, end - 1);
    EXPECT_EQ(drawn.at(74, 20), U'↓');
    // From end - 1, a page down stops at end again instead of going beyond it.
    press(app, "pgdn");
    drawn = draw(app, 80, 24);
    EXPECT_EQ(app.overlay.as<HelpOverlay>()->scroll, end);

    press(app, "g");
    drawn = draw(app, 80, 24);
    EXPECT_EQ(drawn.from(5, 3).rfind("The Sessions page", 0), 0u);
    EXPECT_NE(drawn.at(74, 3), U'↑');
}

TEST(HelpBox, AFormsHelpListsItsFieldsAndClicksBesideTheBoxDoNothing) {
    AppFixture fixture;
    App app = unicode_app(fixture);
    Form form;
    form.title = "Test form";
    form.fields.push_back(FormField::text("name", "Name", "What the server is called here.", ""));
    form.fields.push_back(FormField::text("url", "Address", "Where the server answers.", ""));
    // With a form as the overlay layer, F1 opens the form's help, which lists its fields.
    app.overlay.layer = FormOverlay{std::move(form), NewChatData{}};
    press(app, "F1");
    ASSERT_TRUE(app.overlay.as<HelpOverlay>());
    press(app, "G");
    const Drawn drawn = draw(app, 100, 30);
    const std::string text = to_plain_text(drawn.screen);
    EXPECT_NE(text.find("Help: this form"), std::string::npos) << text;
    EXPECT_NE(text.find("The fields"), std::string::npos) << text;
    // The widest key of the form's own keys, "[ Save ] [ Cancel ]", sets the key column: 19 + 2.
    EXPECT_NE(text.find("Name" + std::string(17, ' ') + "What the server is called here."), std::string::npos) << text;
    EXPECT_NE(text.find("Address" + std::string(14, ' ') + "Where the server answers."), std::string::npos) << text;
    EXPECT_EQ(text.find("Test form"), std::string::npos) << text;

    // Column 0, row 0 lies outside the box, and the last target added there is a ClickNothing.
    const ClickTarget* target = testing::target_at(app.loop.click_targets, 0, 0);
    ASSERT_NE(target, nullptr);
    EXPECT_TRUE(std::holds_alternative<ClickNothing>(target->action));
}

TEST(HelpBox, AClickOnThePageBesideTheBoxDoesNothing) {
    AppFixture fixture;
    App app = unicode_app(fixture);
    app.stored.screen.mouse = true;
    press(app, "2 ?");
    // Drawing first registers the targets the following mouse click is matched against.
    draw(app, 100, 30);
    // The sidebar's Chat entry lies left of the box.
    handle_key(app, KeyEvent::mouse(MouseAction::Click, 2, 3));
    EXPECT_EQ(app.pages.shown, Page::Sessions);
    ASSERT_TRUE(app.overlay.as<HelpOverlay>());
    press(app, "Esc");
    draw(app, 100, 30);
    handle_key(app, KeyEvent::mouse(MouseAction::Click, 2, 3));
    EXPECT_EQ(app.pages.shown, Page::Chat);  // the same click without the help
}

TEST(HelpBox, ASmallWindowStillDrawsTheFirstLinesWithinTheBox) {
    AppFixture fixture;
    App app = unicode_app(fixture);
    press(app, "0 ?");
    // At 30x9 the box is 1,1 28x7: text starts at column 3, row 2, is 24 wide and 5 rows high
    // (rows 2 to 6).
    const Drawn drawn = draw(app, 30, 9);
    EXPECT_EQ(drawn.from(3, 2).rfind("The Settings page", 0), 0u) << to_plain_text(drawn.screen);
    // Nothing runs past the text area's right edge (column 3 + 24).
    for (int row = 2; row < 7; ++row) EXPECT_EQ(drawn.at(27, row), U' ') << row;
    // The down marker is at the text area's last cell, column 3 + 24 - 1 = 26, row 6.
    EXPECT_EQ(drawn.at(26, 6), U'↓');
}

}  // namespace
}  // namespace kelvo
