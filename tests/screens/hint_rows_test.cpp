/*
 * Checks the bottom hint row that the page frame draws: its text per page, writing mode and window
 * width, the key and label styles, the click target each hint adds and how plan_hints chooses
 * hints that fit. Frames are drawn 24 rows high, so the hint row is row 23. Page hints sit at the
 * left after one blank column; the help and quit hints end one column before the right edge.
 * Targets are looked up with target_at, where the last target added at a position wins.
 */
#include <gtest/gtest.h>

#include "frame_fixture.h"
#include "screens/hint_rows.h"

namespace kelvo {
namespace {

using testing::AppFixture;
using testing::DrawnFrame;
using testing::draw_frame;
using testing::frame_app;
using testing::role_style;
using testing::target_at;

TEST(HintRow, CutToFitTheWindow) {
    struct Case {
        Page page;
        bool writing;
        int width;
        std::string row;
    };
    const std::vector<Case> cases = {
        {Page::Chat, false, 80,
         " Enter write  n new  e details  x export  c code      b sidebar  ? help  q quit"},
        {Page::Chat, true, 80,
         " Enter send  Ctrl-J new line  Ctrl-F attach  Esc leave     F1 help  Ctrl-C stop"},
        {Page::Sessions, false, 120,
         " Enter open  a add  e edit  c clone  d del  Space view  x export  i import  / find   {} look  b sidebar  "
         "? help  q quit"},
        // The page hints need the room: only help and quit are left.
        {Page::Sessions, false, 60, " Enter open  a add  e edit  c clone  d del   ? help  q quit"},
        {Page::Servers, false, 50, " Enter edit  a add  c clone        ? help  q quit"},
        {Page::Summary, false, 100,
         " j/k scroll  PgUp/PgDn page  R count again                       {} look  b sidebar  ? help  q quit"},
        {Page::Settings, false, 80,
         " Enter change  j/k move                      {} look  b sidebar  ? help  q quit"},
        {Page::Checks, false, 50, " Enter go there  j/k move          ? help  q quit"},
        {Page::Models, false, 100,
         " Enter use  D default  a type name  R refresh  Space view        {} look  b sidebar  ? help  q quit"},
    };
    AppFixture fixture;
    for (const Case& c : cases) {
        App app = frame_app(fixture, c.page);
        // editing puts Chat in writing mode, which swaps its page hints and shows F1 rather than ?
        // for help.
        app.pages.chat.editing = c.writing;
        // The sidebar is switched off so wide cases keep the normal layout and its hint row.
        app.stored.screen.sidebar = false;
        const DrawnFrame frame = draw_frame(app, c.width, 24);
        // The page is cast to int only to name the failing case.
        EXPECT_EQ(frame.row(23), c.row) << static_cast<int>(c.page) << " " << c.width;
        // The global hints end just before the last column.
        EXPECT_EQ(frame.screen.at(c.width - 1, 23).ch, U' ');
        EXPECT_NE(frame.screen.at(c.width - 2, 23).ch, U' ');
    }
}

TEST(HintRow, KeysAndLabelsInTheirRoles) {
    AppFixture fixture;
    App app = frame_app(fixture);
    const DrawnFrame frame = draw_frame(app, 80, 24);
    // In " Enter write", column 1 is the key and column 6 the gap. Columns 7 on hold the label. At
    // 80 columns "q quit" ends at 78, putting "q" at 73 and "quit" from 75.
    EXPECT_EQ(frame.screen.at(1, 23).style, role_style(app, StyleRole::Key));     // "Enter"
    EXPECT_EQ(frame.screen.at(6, 23).style, role_style(app, StyleRole::Dim));     // the space
    EXPECT_EQ(frame.screen.at(7, 23).style, role_style(app, StyleRole::Dim));     // "write"
    EXPECT_EQ(frame.screen.at(73, 23).style, role_style(app, StyleRole::Key));    // "q"
    EXPECT_EQ(frame.screen.at(75, 23).style, role_style(app, StyleRole::Dim));    // "quit"
}

TEST(HintRow, ClickingAHintPressesItsKey) {
    struct Case {
        Page page;
        bool writing;
        int width;
        std::string hint;  // the hint's text on the row, clicked on its last column
        KeyEvent key;
    };
    // A hint's click replays its key, and for paired hints it replays one key: "j/k scroll" sends
    // j, "PgUp/PgDn page" sends Page Down and "{} look" sends }.
    const std::vector<Case> cases = {
        {Page::Chat, false, 80, "Enter write", KeyEvent::named(KeyKind::Enter)},
        {Page::Chat, false, 80, "n new", KeyEvent::character('n')},
        {Page::Chat, false, 80, "b sidebar", KeyEvent::character('b')},
        {Page::Chat, false, 80, "q quit", KeyEvent::character('q')},
        {Page::Chat, true, 80, "Ctrl-J new line", KeyEvent::named(KeyKind::NewLine)},
        {Page::Chat, true, 80, "Ctrl-F attach", KeyEvent::ctrl('f')},
        {Page::Chat, true, 80, "Esc leave", KeyEvent::named(KeyKind::Esc)},
        {Page::Chat, true, 80, "F1 help", KeyEvent::function(1)},
        {Page::Chat, true, 80, "Ctrl-C stop", KeyEvent::ctrl('c')},
        {Page::Sessions, false, 120, "{} look", KeyEvent::character('}')},
        {Page::Sessions, false, 120, "Space view", KeyEvent::character(' ')},
        {Page::Sessions, false, 120, "? help", KeyEvent::character('?')},
        {Page::Summary, false, 80, "j/k scroll", KeyEvent::character('j')},
        {Page::Summary, false, 80, "PgUp/PgDn page", KeyEvent::named(KeyKind::PageDown)},
        {Page::Models, false, 100, "D default", KeyEvent::character('D')},
    };
    AppFixture fixture;
    for (const Case& c : cases) {
        App app = frame_app(fixture, c.page);
        app.pages.chat.editing = c.writing;
        app.stored.screen.sidebar = false;
        const DrawnFrame frame = draw_frame(app, c.width, 24);
        // find gives a byte offset, which equals the column because these rows are plain ASCII.
        const std::size_t at = frame.row(23).find(c.hint);
        ASSERT_NE(at, std::string::npos) << c.hint;
        const int first = static_cast<int>(at);
        const int last = first + static_cast<int>(c.hint.size()) - 1;
        for (int column : {first, last}) {
            const ClickTarget* target = target_at(frame.targets, column, 23);
            ASSERT_NE(target, nullptr) << c.hint << " at " << column;
            const auto* replay = std::get_if<ClickReplayKey>(&target->action);
            ASSERT_NE(replay, nullptr) << c.hint;
            EXPECT_EQ(replay->key, c.key) << c.hint;
        }
        // The column after a hint has no target, so the two-space gap between hints is not
        // clickable.
        EXPECT_EQ(target_at(frame.targets, last + 1, 23), nullptr) << c.hint;
    }
}

TEST(HintRow, HintsLeftOutRegisterNoTarget) {
    AppFixture fixture;
    App app = frame_app(fixture, Page::Sessions);
    // At 60 columns the Sessions row keeps only five page hints, so only the drawn hints should
    // add targets on row 23.
    const DrawnFrame frame = draw_frame(app, 60, 24);
    int hint_targets = 0;
    for (const ClickTarget& target : frame.targets) {
        if (target.row == 23) ++hint_targets;
    }
    EXPECT_EQ(hint_targets, 7);  // five page hints, help and quit
}

TEST(PlanHints, PageHintsStopAtTheFirstThatDoesNotFit) {
    const KeyEvent x = KeyEvent::character('x');
    const std::vector<Hint> page = {{"a", "one", x}, {"b", "a-very-long-label", x}, {"c", "c", x}};
    const std::vector<Hint> global = {{"g", "one", x}, {"h", "two", x}, {"i", "three", x}, {"j", "four", x}};
    // Page hints: 5 + 2 + 19 + 2 + 3 = 31. Global hints: all four 29, the last three 22, the last two 15.
    struct Case {
        int width;
        std::size_t page_count;
        std::size_t global_count;
    };
    const std::vector<Case> cases = {
        {64, 3, 4}, {63, 3, 3}, {57, 3, 3}, {56, 3, 2}, {45, 2, 2},
        // "c c" would fit on its own, but the hint before it does not.
        {44, 1, 2}, {30, 1, 2},
    };
    for (const Case& c : cases) {
        const HintPlan plan = plan_hints(page, global, c.width);
        EXPECT_EQ(plan.page.size(), c.page_count) << c.width;
        ASSERT_EQ(plan.global.size(), c.global_count) << c.width;
        // In every case the global hints kept are the last ones, ending with "j".
        EXPECT_EQ(plan.global.back().key, "j");
    }
}

}  // namespace
}  // namespace kelvo
