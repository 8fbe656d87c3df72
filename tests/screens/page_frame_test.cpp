/*
 * Checks the frame drawn around every page. This covers the message shown when the window is too
 * small and the three-row normal header with its page bar, number rule, and date and counter row.
 * It also covers the wide layout with a sidebar, the description and hint rows, and the click
 * targets each part adds. Most tests draw with draw_frame on an app whose clock is fixed, so whole
 * rows can be compared as text. Two tests call make_frame or draw_page_frame directly, to see what
 * becomes of older click targets and older screen content.
 */
#include <gtest/gtest.h>

#include "frame_fixture.h"
#include "screens/app_screen.h"
#include "screens/page_bar.h"

namespace kelvo {
namespace {

using testing::AppFixture;
using testing::DrawnFrame;
using testing::draw_frame;
using testing::frame_app;
using testing::role_style;
using testing::target_at;

// Null when there is no target or when its action is not a page change, so one ASSERT covers both.
const ClickGoToPage* page_click(const ClickTarget* target) {
    return target == nullptr ? nullptr : std::get_if<ClickGoToPage>(&target->action);
}

TEST(TooSmallWindow, OnlyThreeCentredLines) {
    AppFixture fixture;
    App app = frame_app(fixture);
    // A status message is set so the cases show it is not drawn in this mode.
    app.status = StatusMessage{"Saved.", StatusKind::Done};
    struct Case {
        int width;
        int height;
        int first_row;
        std::vector<std::string> lines;
    };
    // Lines are centred by (width - length) / 2 rounded down, e.g. (49 - 16) / 2 = 16 spaces
    // before "Window too small". With a single row, only the first line is drawn.
    const std::vector<Case> cases = {
        {49, 30, 14,
         {"                Window too small", "          Kelvo needs at least 50 x 12",
          "            (this window is 49 x 30)"}},
        {80, 11, 4,
         {"                                Window too small", "                          Kelvo needs at least 50 x 12",
          "                            (this window is 80 x 11)"}},
        {20, 1, 0, {"  Window too small"}},
    };
    for (const Case& c : cases) {
        const DrawnFrame frame = draw_frame(app, c.width, c.height);
        EXPECT_EQ(frame.layout.mode, FrameMode::TooSmall);
        // Nothing is registered in this mode, so no click can reach a page.
        EXPECT_EQ(frame.layout.content_width, 0);
        EXPECT_TRUE(frame.targets.empty());
        for (int row = 0; row < c.height; ++row) {
            const int line = row - c.first_row;
            const std::string expected =
                line >= 0 && line < static_cast<int>(c.lines.size()) ? c.lines[static_cast<std::size_t>(line)] : "";
            EXPECT_EQ(frame.row(row), expected) << c.width << "x" << c.height << " row " << row;
        }
    }
    const DrawnFrame frame = draw_frame(app, 49, 30);
    // Column 16, row 14 is the first letter of the heading, and column 10, row 15 the first letter
    // of the second line.
    EXPECT_EQ(frame.screen.at(16, 14).style, role_style(app, StyleRole::Bad));
    EXPECT_EQ(frame.screen.at(10, 15).style, role_style(app, StyleRole::Dim));
}

TEST(NormalHeader, PageBarNumberRowAndDateRow) {
    AppFixture fixture;
    App app = frame_app(fixture);
    const DrawnFrame frame = draw_frame(app, 80, 24);
    EXPECT_EQ(frame.layout.mode, FrameMode::Normal);
    EXPECT_EQ(frame.row(0), " Chat  Sessions  Servers  Models  Summary  Checks  Tools  Settings");
    // Under each name, the page's number replaces its first column. The shown page's name is
    // marked with '=' across its remaining columns, e.g. "1===" under Chat.
    EXPECT_EQ(frame.row(1), "-1===--2---------3--------4-------5--------6-------7------0---------------------");
    EXPECT_EQ(frame.row(2), " Wed 21 Oct 2026  10:24 AM  Chats 0  Online 0/2  New 0");
    // Columns are the shown name (Accent), another name (Normal), a number on the rule (Dim) and
    // the rule itself (Border).
    EXPECT_EQ(frame.screen.at(1, 0).style, role_style(app, StyleRole::Accent));
    EXPECT_EQ(frame.screen.at(7, 0).style, role_style(app, StyleRole::Normal));
    EXPECT_EQ(frame.screen.at(7, 1).style, role_style(app, StyleRole::Dim));
    EXPECT_EQ(frame.screen.at(0, 1).style, role_style(app, StyleRole::Border));
}

TEST(NormalHeader, UnicodeGlyphsMarkTheCurrentPage) {
    AppFixture fixture;
    App app = frame_app(fixture, Page::Servers);
    app.run.caps.unicode = true;
    app.stored.screen.sidebar = false;
    const DrawnFrame frame = draw_frame(app, 100, 32);
    // In Unicode the rule is drawn with '─', and the shown page is marked with '━', e.g. "3━━━━━━"
    // under Servers' seven letters.
    EXPECT_EQ(frame.row(1),
              "─1─────2─────────3━━━━━━──4───────5────────6───────7──────0─────────────────────────────"
              "────────────");
    EXPECT_EQ(frame.screen.at(17, 0).style, role_style(app, StyleRole::Accent));
    EXPECT_EQ(frame.screen.at(18, 1).style, role_style(app, StyleRole::Accent));
    EXPECT_EQ(frame.screen.at(1, 0).style, role_style(app, StyleRole::Normal));
    EXPECT_EQ(frame.layout.content_y, 4);
}

TEST(NormalHeader, ShortNamesAndTheAlertCounter) {
    AppFixture fixture;
    App app = frame_app(fixture, Page::Models);
    struct Case {
        int width;
        std::size_t alerts;
        std::string row;
    };
    // The full names take 66 columns, so with no alerts they need 67, as the last column stays
    // empty. With " ! 1 alert " (11 columns) they need 66 + 11 + 1 = 78, so at 77 the short names
    // are used. The short names take 44; with " ! 2 alerts " that gives 44 + 12 + 1 = 57, and at
    // 56 only " ! 2 " is drawn.
    const std::vector<Case> cases = {
        {67, 0, " Chat  Sessions  Servers  Models  Summary  Checks  Tools  Settings"},
        {66, 0, " Chat  Sess  Serv  Model  Sum  Chk  Mcp  Cfg"},
        {79, 1, " Chat  Sessions  Servers  Models  Summary  Checks  Tools  Settings  ! 1 alert"},
        {78, 1, " Chat  Sessions  Servers  Models  Summary  Checks  Tools  Settings ! 1 alert"},
        {77, 1, " Chat  Sess  Serv  Model  Sum  Chk  Mcp  Cfg                      ! 1 alert"},
        {79, 2, " Chat  Sessions  Servers  Models  Summary  Checks  Tools  Settings ! 2 alerts"},
        {78, 2, " Chat  Sess  Serv  Model  Sum  Chk  Mcp  Cfg                      ! 2 alerts"},
        {57, 2, " Chat  Sess  Serv  Model  Sum  Chk  Mcp  Cfg ! 2 alerts"},
        // Too little room for the long counter beside the short names.
        {56, 2, " Chat  Sess  Serv  Model  Sum  Chk  Mcp  Cfg       ! 2"},
        {56, 12, " Chat  Sess  Serv  Model  Sum  Chk  Mcp  Cfg      ! 12"},
    };
    for (const Case& c : cases) {
        FrameExtras extras;
        extras.alerts = c.alerts;
        const DrawnFrame frame = draw_frame(app, c.width, 24, extras);
        EXPECT_EQ(frame.row(0), c.row) << c.width << " " << c.alerts;
        if (c.alerts > 0) {
            // The counter's last (blank) column is W - 2; the last column stays empty.
            EXPECT_EQ(frame.screen.at(c.width - 2, 0).style, role_style(app, StyleRole::BadgeWarn)) << c.width;
            EXPECT_EQ(frame.screen.at(c.width - 1, 0).style, role_style(app, StyleRole::Normal)) << c.width;
        }
    }
}

TEST(NormalHeader, AlertCounterStyleAndClick) {
    AppFixture fixture;
    App app = frame_app(fixture);
    FrameExtras extras;
    extras.alerts = 2;
    // alert_is_problem switches the badge from BadgeWarn to BadgeBad.
    extras.alert_is_problem = true;
    const DrawnFrame frame = draw_frame(app, 80, 24, extras);
    // " ! 2 alerts " is 12 wide and ends at column 78, so it starts at 80 - 1 - 12 = 67.
    const int start = 80 - 1 - static_cast<int>(std::string(" ! 2 alerts ").size());
    EXPECT_EQ(frame.screen.at(start, 0).style, role_style(app, StyleRole::BadgeBad));
    // The whole badge, from its first to its last blank column, opens the Checks page; the columns
    // either side of it have no target.
    for (int column : {start, 78}) {
        const ClickGoToPage* click = page_click(target_at(frame.targets, column, 0));
        ASSERT_NE(click, nullptr) << column;
        EXPECT_EQ(click->page, Page::Checks);
    }
    EXPECT_EQ(target_at(frame.targets, 79, 0), nullptr);
    EXPECT_EQ(target_at(frame.targets, start - 1, 0), nullptr);
}

TEST(NormalHeader, EachPageNameIsATarget) {
    AppFixture fixture;
    App app = frame_app(fixture, Page::Summary);
    for (int width : {80, 55}) {
        const DrawnFrame frame = draw_frame(app, width, 24);
        // Only widths 80 (full names) and 55 (short names) are drawn here.
        const bool full = width >= 60;
        int column = 1;
        for (int i = 0; i < kPageCount; ++i) {
            const Page page = static_cast<Page>(i);
            const int name_width = static_cast<int>(page_bar_name(page, full).size());
            const ClickTarget* target = target_at(frame.targets, column, 0);
            ASSERT_NE(page_click(target), nullptr) << width << " " << i;
            EXPECT_EQ(page_click(target)->page, page);
            EXPECT_EQ(target->column, column);
            EXPECT_EQ(target->width, name_width);
            EXPECT_EQ(target->height, 1);
            // Each name's target is exactly its width; the two-column gap after it has none, so
            // the next name starts name_width + 2 further on.
            EXPECT_EQ(target_at(frame.targets, column + name_width, 0), nullptr) << "gap after " << i;
            column += name_width + 2;
        }
    }
}

TEST(NormalHeader, ChatBulletOnlyWhenAnotherPageIsShown) {
    AppFixture fixture;
    App app = frame_app(fixture, Page::Sessions);
    app.open.list[0].unread = true;
    DrawnFrame frame = draw_frame(app, 80, 24);
    // The bullet takes the first column of the gap after the name.
    EXPECT_EQ(frame.row(0), " Chat* Sessions  Servers  Models  Summary  Checks  Tools  Settings");
    // The unread bullet uses the SpeakerWarn role.
    EXPECT_EQ(frame.screen.at(5, 0).style, role_style(app, StyleRole::SpeakerWarn));
    // The New counter counts unread open chats whichever page is shown.
    EXPECT_EQ(frame.row(2), " Wed 21 Oct 2026  10:24 AM  Chats 0  Online 0/2  New 1");

    app.pages.shown = Page::Chat;
    frame = draw_frame(app, 80, 24);
    EXPECT_EQ(frame.row(0), " Chat  Sessions  Servers  Models  Summary  Checks  Tools  Settings");
    EXPECT_EQ(frame.row(2), " Wed 21 Oct 2026  10:24 AM  Chats 0  Online 0/2  New 1");
}

TEST(NormalHeader, DateRowFormsAndCountersThatFit) {
    AppFixture fixture;
    App app = frame_app(fixture);
    struct Case {
        int width;
        std::size_t saved;
        std::string row;
    };
    // The long date form fits at 74, while at 73 the year is dropped. The rows keep the last
    // column empty: with 9 chats the row is 49 wide, but with 10 adding "  New 0" would make 50,
    // so it is left out. The last case redraws the same app at 74 after narrower draws, and the
    // long form is back.
    const std::vector<Case> cases = {
        {74, 0, " Wed 21 Oct 2026  10:24 AM  Chats 0  Online 1/2  New 0"},
        {73, 0, " Wed 21 Oct  10:24 AM  Chats 0  Online 1/2  New 0"},
        {50, 9, " Wed 21 Oct  10:24 AM  Chats 9  Online 1/2  New 0"},
        // One more digit and "New" no longer fits whole.
        {50, 10, " Wed 21 Oct  10:24 AM  Chats 10  Online 1/2"},
        {74, 0, " Wed 21 Oct 2026  10:24 AM  Chats 0  Online 1/2  New 0"},
    };
    // This server is counted as online although its health is NoModelList, making the row read
    // 1/2.
    app.servers["ollama-local"].health = ServerHealth::NoModelList;
    for (const Case& c : cases) {
        app.stored.chat_list.assign(c.saved, ChatSummary{});
        const DrawnFrame frame = draw_frame(app, c.width, 24);
        EXPECT_EQ(frame.row(2), c.row) << c.width << " " << c.saved;
    }
    app.stored.chat_list.clear();
    const DrawnFrame frame = draw_frame(app, 80, 24);
    // "Online 1/2": the value is good while any server answered.
    EXPECT_EQ(frame.screen.at(44, 2).style, role_style(app, StyleRole::Good));
    EXPECT_EQ(frame.screen.at(37, 2).style, role_style(app, StyleRole::Dim));

    app.servers.clear();
    app.stored.screen.clock = ClockStyle::Off;
    // With the clock off the time is left out. The counters move left, so column 34 is the online
    // value, shown as Warn with none online.
    const DrawnFrame no_clock = draw_frame(app, 80, 24);
    EXPECT_EQ(no_clock.row(2), " Wed 21 Oct 2026  Chats 0  Online 0/2  New 0");
    EXPECT_EQ(no_clock.screen.at(34, 2).style, role_style(app, StyleRole::Warn));
}

TEST(Sidebar, ShownWhenWideTallAndSwitchedOn) {
    AppFixture fixture;
    App app = frame_app(fixture, Page::Sessions);
    app.run.caps.unicode = true;
    app.open.list[0].unread = true;
    app.stored.chat_list.assign(3, ChatSummary{});
    FrameExtras extras;
    extras.alerts = 1;
    // At 100x24, with the sidebar on, the frame uses the wide layout.
    const DrawnFrame frame = draw_frame(app, 100, 24, extras);
    ASSERT_EQ(frame.layout.mode, FrameMode::Wide);
    const std::vector<std::string> expected = {
        " ◆ Kelvo                  Wed 21 Oct 2026  10:24 AM                                      ! 1 alert",
        "   v0.1.1a",
        "",
        "  1  Chat •",
        "  2  Sessions",
        "  3  Servers",
        "  4  Models",
        "  5  Summary",
        "  6  Checks",
        "  7  Tools",
        "  0  Settings",
        "",
        "",
        "",
        "  SAVED CHATS",
        "  3",
        "",
        "  OPEN NOW",
        "  1",
        "",
        "  SERVERS ONLINE",
        "  0 of 2",
        "",
    };
    for (std::size_t row = 0; row < expected.size(); ++row) {
        EXPECT_EQ(frame.row(static_cast<int>(row)), expected[row]) << "row " << row;
    }
    // The shown page's entry is Current from column 1 to 22; column 23 is outside it.
    EXPECT_EQ(frame.screen.at(1, 4).style, role_style(app, StyleRole::Current));
    EXPECT_EQ(frame.screen.at(22, 4).style, role_style(app, StyleRole::Current));
    EXPECT_EQ(frame.screen.at(23, 4).style, role_style(app, StyleRole::Normal));
    // In Unicode the unread bullet after Chat is '•', at column 10.
    EXPECT_EQ(frame.screen.at(10, 3).style, role_style(app, StyleRole::SpeakerWarn));
    EXPECT_EQ(frame.screen.at(3, 0).style, role_style(app, StyleRole::Title));
    EXPECT_EQ(frame.screen.at(2, 21).style, role_style(app, StyleRole::Warn));

    // Row 3 + i shows page i, so the rows follow the Page order. Each entry is clickable from
    // column 1 to 22.
    for (int i = 0; i < kPageCount; ++i) {
        for (int column : {1, 22}) {
            const ClickGoToPage* click = page_click(target_at(frame.targets, column, 3 + i));
            ASSERT_NE(click, nullptr) << i;
            EXPECT_EQ(click->page, static_cast<Page>(i));
        }
        EXPECT_EQ(target_at(frame.targets, 23, 3 + i), nullptr);
    }
    // The alert badge at the top right also opens Checks in the wide layout.
    const ClickGoToPage* alert = page_click(target_at(frame.targets, 90, 0));
    ASSERT_NE(alert, nullptr);
    EXPECT_EQ(alert->page, Page::Checks);
}

TEST(Sidebar, FourCountersInATallWindow) {
    AppFixture fixture;
    App app = frame_app(fixture, Page::Chat);
    app.open.list[0].unread = true;  // no bullet: the Chat page is shown
    // At 40 rows the sidebar has room for a fourth counter, NEW REPLIES, which the 24-row frame
    // above leaves out.
    const DrawnFrame frame = draw_frame(app, 120, 40);
    ASSERT_EQ(frame.layout.mode, FrameMode::Wide);
    EXPECT_EQ(frame.row(3), "  1  Chat");
    const std::vector<std::pair<int, std::string>> rows = {
        {27, "  SAVED CHATS"}, {28, "  0"},      {30, "  OPEN NOW"},    {31, "  1"},
        {33, "  SERVERS ONLINE"}, {34, "  0 of 2"}, {36, "  NEW REPLIES"}, {37, "  1"},
    };
    for (const auto& [row, text] : rows) EXPECT_EQ(frame.row(row), text) << row;
    EXPECT_EQ(frame.row(26), "");
    // The new-replies value uses SpeakerWarn, like the unread bullet.
    EXPECT_EQ(frame.screen.at(2, 37).style, role_style(app, StyleRole::SpeakerWarn));
}

TEST(Sidebar, NormalHeaderOtherwise) {
    AppFixture fixture;
    App app = frame_app(fixture);
    struct Case {
        int width;
        int height;
        bool sidebar;
    };
    // The wide layout needs at least 100 columns, at least 24 rows and the sidebar switched on;
    // each case misses one of these.
    for (const Case& c : std::vector<Case>{{99, 24, true}, {100, 23, true}, {120, 40, false}, {100, 24, false}}) {
        app.stored.screen.sidebar = c.sidebar;
        const DrawnFrame frame = draw_frame(app, c.width, c.height);
        EXPECT_EQ(frame.layout.mode, FrameMode::Normal) << c.width << "x" << c.height;
        EXPECT_EQ(frame.row(0), " Chat  Sessions  Servers  Models  Summary  Checks  Tools  Settings");
        // The row under the normal header stays blank.
        EXPECT_EQ(frame.row(3), "");
    }
}

TEST(PageFrame, AWholeFrameKeepsItsClickTargetsInTheApp) {
    AppFixture fixture;
    App app = frame_app(fixture);
    app.loop.click_targets.push_back(ClickTarget{0, 5, 3, 1, ClickNothing{}});  // the last frame's
    Screen screen(80, 24);
    // make_frame replaces the app's targets with this frame's, so the target left from a previous
    // frame no longer answers at 1,5.
    make_frame(app, screen);
    ASSERT_GT(app.loop.click_targets.size(), 1u);
    EXPECT_EQ(target_at(app.loop.click_targets, 1, 5), nullptr);
    // Column 8 of row 0 lies in "Sessions" in the full page bar.
    const ClickGoToPage* click = page_click(target_at(app.loop.click_targets, 8, 0));
    ASSERT_NE(click, nullptr);
    EXPECT_EQ(click->page, Page::Sessions);
}

TEST(PageFrame, DrawsOverWhateverWasThere) {
    AppFixture fixture;
    App app = frame_app(fixture);
    Screen screen(80, 24);
    put_text(screen, 0, 10, "left over from the last frame", Style{});
    std::vector<ClickTarget> targets;
    // Row 10 falls in the page's content area, which draw_page_frame clears even though it draws
    // nothing there.
    draw_page_frame(app, FrameExtras{}, screen, targets);
    EXPECT_EQ(testing::plain_rows(screen)[10], "");
}

TEST(PageFrame, SmallestNormalWindowWhole) {
    AppFixture fixture;
    App app = frame_app(fixture, Page::Servers);
    FrameExtras extras;
    extras.description = PageLine{"0 of 2 servers online  -  * marks the server new chats start on", StyleRole::Dim};
    const DrawnFrame frame = draw_frame(app, 50, 12, extras);
    // 50x12 is the smallest size that is not too small. The description row is cut with '~'
    // without Unicode so that its last column stays empty, and the content rows between header and
    // description are left blank.
    const std::vector<std::string> expected = {
        " Chat  Sess  Serv  Model  Sum  Chk  Mcp  Cfg",
        "-1-----2-----3===--4------5----6----7----0--------",
        " Wed 21 Oct  10:24 AM  Chats 0  Online 0/2  New 0",
        "", "", "", "", "", "", "",
        " 0 of 2 servers online  -  * marks the server ne~",
        " Enter edit  a add  c clone        ? help  q quit",
    };
    ASSERT_EQ(frame.rows.size(), expected.size());
    for (std::size_t row = 0; row < expected.size(); ++row) {
        EXPECT_EQ(frame.rows[row], expected[row]) << "row " << row;
    }
    // At 50 columns the content is 48 wide.
    EXPECT_EQ(frame.layout, (FrameLayout{FrameMode::Normal, 1, 48, 3, 10}));
}

}  // namespace
}  // namespace kelvo
