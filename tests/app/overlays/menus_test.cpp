// Menus and text views: their keys, the look preview, and how they are drawn.
#include <gtest/gtest.h>

#include "app/overlays/menus.h"
#include "app/app_fixture.h"
#include "screens/app_screen.h"
#include "screens/dialogs.h"
#include "screens/frame_fixture.h"
#include "ui/look_names.h"

namespace kelvo {
namespace {

using testing::AppFixture;
using testing::press;
using testing::status_text;

// Builds a menu titled "Pick" with entries "entry 1" to "entry N" and empty second fields; the
// action chooses its key table, a settings menu unless given. For example, menu_of(3) gives "entry
// 1", "entry 2" and "entry 3".
MenuOverlay menu_of(int entries, MenuAction action = SettingMenu{}) {
    MenuOverlay menu;
    menu.title = "Pick";
    for (int i = 0; i < entries; ++i) menu.entries.push_back({"entry " + std::to_string(i + 1), ""});
    menu.action = action;
    return menu;
}

TEST(MenuKeys, MoveClampedAndClose) {
    AppFixture fixture;
    App app = fixture.build(false);
    open_menu(app, menu_of(5));
    // At the first entry, k and Up keep the highlight at 0: moving is clamped.
    press(app, "k Up");
    EXPECT_EQ(app.overlay.as<MenuOverlay>()->highlight, 0);
    // Three steps down from 0 give 3.
    press(app, "j Down Down");
    EXPECT_EQ(app.overlay.as<MenuOverlay>()->highlight, 3);
    // G jumps to the last of five entries, index 4; j there stays clamped at 4.
    press(app, "G j");
    EXPECT_EQ(app.overlay.as<MenuOverlay>()->highlight, 4);
    press(app, "g");
    EXPECT_EQ(app.overlay.as<MenuOverlay>()->highlight, 0);
    // Digits and the code-block letters mean nothing in a settings menu.
    press(app, "3 r w");
    ASSERT_TRUE(app.overlay.as<MenuOverlay>());
    EXPECT_EQ(app.overlay.as<MenuOverlay>()->highlight, 0);
    EXPECT_EQ(status_text(app), "");
    // F1 opens the help for the menu layer on top of the menu rather than replacing it.
    press(app, "F1");
    ASSERT_TRUE(app.overlay.as<HelpOverlay>());
    EXPECT_EQ(app.overlay.as<HelpOverlay>()->context, HelpContext{HelpLayer::Menu});
    press(app, "Esc");
    ASSERT_TRUE(app.overlay.as<MenuOverlay>());  // closing help brings the menu back
    // q closes the menu and leaves no overlay open.
    press(app, "q");
    EXPECT_FALSE(app.overlay.open());
}

TEST(MenuKeys, TheColorsMenuPreviewsAndEscDropsThePreview) {
    AppFixture fixture;
    App app = fixture.build(false);
    // One entry per look; moving the highlight sets app.looks.preview to the highlighted index.
    open_menu(app, menu_of(kLookCount, SettingMenu{1, true}));
    EXPECT_EQ(app.looks.preview, 0);
    press(app, "Down Down");
    EXPECT_EQ(app.looks.preview, 2);
    // While previewing, effective_look follows the preview, not the stored look.
    EXPECT_EQ(effective_look(app), 2);
    // A wheel step down moves the highlight like Down: from 2 to 3.
    press(app, "wheeldown:1,1");
    EXPECT_EQ(app.looks.preview, 3);
    // Esc closes the menu and clears the preview entirely.
    press(app, "Esc");
    EXPECT_FALSE(app.looks.preview.has_value());
}

TEST(MenuKeys, CodeBlockMenuDigitsPickABlock) {
    AppFixture fixture;
    App app = fixture.build(false);
    open_menu(app, menu_of(3, CodeBlockMenu{}));
    // Digits are 1-based: 3 highlights index 2.
    press(app, "3");
    EXPECT_EQ(app.overlay.as<MenuOverlay>()->highlight, 2);
    // 9 is past the three entries, so the highlight stays at 2.
    press(app, "9");
    EXPECT_EQ(app.overlay.as<MenuOverlay>()->highlight, 2);
    // The code-block menu opens a different help context than a settings menu.
    press(app, "F1");
    EXPECT_EQ(app.overlay.as<HelpOverlay>()->context, HelpContext{HelpLayer::CodeBlocks});
}

TEST(MenuDrawing, ScrollsToKeepTheHighlightShown) {
    AppFixture fixture;
    App app = fixture.build(false);
    MenuOverlay menu = menu_of(20);
    Screen screen(80, 15);
    std::vector<ClickTarget> targets;
    // prepare_menu works out the scroll from the screen size before draw_menu uses it.
    prepare_menu(menu, screen.width(), screen.height());
    draw_menu(screen, menu, 0, GlyphSet::ascii(), targets);
    std::vector<std::string> rows = testing::plain_rows(screen);
    // 13 rows high: 9 entries between the borders, the gap rows and the hints.
    EXPECT_NE(rows[3].find("> entry 1"), std::string::npos);
    EXPECT_NE(rows[11].find("entry 9"), std::string::npos);
    // The box is 36 wide from column 22; the markers stand just inside the right border.
    const std::size_t marker = 22 + 36 - 3;
    // A 'v' on the last shown row marks entries hidden below.
    EXPECT_EQ(rows[11][marker], 'v');
    // Nine steps from 0 give highlight 9, which is entry 10, one past the nine rows shown.
    for (int i = 0; i < 9; ++i) menu.highlight += 1;  // past the ninth
    // A fresh screen, so cells from the first drawing cannot satisfy the checks.
    screen = Screen(80, 15);
    prepare_menu(menu, screen.width(), screen.height());
    draw_menu(screen, menu, 0, GlyphSet::ascii(), targets);
    rows = testing::plain_rows(screen);
    // prepare_menu scrolled by one, so rows show entries 2 to 10 and '^' marks the entry hidden
    // above.
    EXPECT_EQ(menu.scroll, 1);
    EXPECT_NE(rows[3].find("entry 2"), std::string::npos);
    EXPECT_EQ(rows[3][marker], '^');
    EXPECT_NE(rows[11].find("> entry 10"), std::string::npos);
}

TEST(MenuDrawing, WidthFollowsTheWidestLabelButIsAtLeast36) {
    // A short label keeps the 36-column minimum; a 40-character label gives 48, eight columns more
    // than the label.
    const std::vector<std::pair<std::string, int>> cases = {{"short", 36}, {std::string(40, 'x'), 48}};
    for (const auto& [label, width] : cases) {
        MenuOverlay menu;
        menu.title = "T";
        menu.entries.push_back({label, ""});
        Screen screen(100, 20);
        std::vector<ClickTarget> targets;
        prepare_menu(menu, screen.width(), screen.height());
        draw_menu(screen, menu, 0, GlyphSet::ascii(), targets);
        // A one-entry box is 6 rows high, so its top border is row (20 - 6) / 2 = 7.
        const std::string top = testing::plain_rows(screen)[static_cast<std::size_t>((20 - 6) / 2)];
        EXPECT_EQ(top.size() - top.find('+'), static_cast<std::size_t>(width)) << label;
    }
}

TEST(MenuDrawing, AClickOnAnEntryTakesIt) {
    AppFixture fixture;
    App app = fixture.build(false);
    open_menu(app, menu_of(3));
    Screen screen(100, 32);
    // make_frame draws the menu and records its click targets in app.loop.click_targets.
    make_frame(app, screen);
    // The three-entry box is 8 rows high with its top at row (32 - 8) / 2 = 12, so row 15 at
    // column 50 holds the second entry, index 1.
    const ClickTarget* target = testing::target_at(app.loop.click_targets, 50, (32 - 8) / 2 + 3);
    ASSERT_NE(target, nullptr);
    ASSERT_TRUE(std::holds_alternative<ClickMenuEntry>(target->action));
    EXPECT_EQ(std::get<ClickMenuEntry>(target->action).index, 1);
}

TEST(TextView, EndThenUpShowsTheLineBeforeTheLastPage) {
    AppFixture fixture;
    App app = fixture.build(false);
    TextViewOverlay view;
    view.title = "Lines";
    for (int i = 1; i <= 40; ++i) view.lines.push_back("line " + std::to_string(i));
    app.overlay.layer = view;
    // With 40 lines and 12 shown, the last page starts at scroll 40 - 12 = 28.
    Screen screen(60, 20);  // 16 rows high, 12 lines shown
    press(app, "End");
    make_frame(app, screen);
    // End's scroll is settled to 28 only once make_frame has drawn the view.
    EXPECT_EQ(app.overlay.as<TextViewOverlay>()->scroll, 28);
    press(app, "Up");
    screen = Screen(60, 20);
    make_frame(app, screen);
    EXPECT_NE(testing::plain_rows(screen)[3].find("line 28"), std::string::npos);
    press(app, "PgDn PgDn");
    make_frame(app, screen);
    // Paging down past the end clamps the scroll back at 28.
    EXPECT_EQ(app.overlay.as<TextViewOverlay>()->scroll, 28);
}

}  // namespace
}  // namespace kelvo
