/*
 * Draws whole frames through the frame fixture and reads back row H - 2, where the status line
 * shows the first source that applies: a status message, then a recorded save failure, then the
 * demo banner, then the page's description line. Each case builds an App, sets its status, save
 * failures, demo flag and page, passes a description or a page note through FrameExtras, and
 * compares the row's text and the style at column 1. Further tests cover cutting long text with
 * the glyph set's mark, the right-aligned note that is dropped when it would touch the status
 * text, and the wide layout that gives the description a row of its own.
 */
#include <gtest/gtest.h>

#include "frame_fixture.h"
#include "screens/status_line.h"

namespace kelvo {
namespace {

using testing::AppFixture;
using testing::DrawnFrame;
using testing::draw_frame;
using testing::frame_app;
using testing::role_style;

// Two description lines with different roles, so the tests see that the line's own role, Dim or
// Info, is used when it is shown.
const PageLine kOwnLine{"3 saved  -  1 open  -  Enter opens one in a tab", StyleRole::Dim};
const PageLine kQueryLine{"Search \"x\" in every column   1 of 3 chats   Esc clears", StyleRole::Info};

TEST(StatusLine, FirstThatApplies) {
    struct Case {
        std::string name;
        std::optional<StatusMessage> status;
        std::vector<std::pair<std::string, std::string>> failures;
        bool demo = false;
        Page page = Page::Sessions;
        std::optional<PageLine> description;
        std::string text;  // expected on row H - 2
        StyleRole role = StyleRole::Normal;
    };
    // Cases run from highest priority down. Message kinds map Done to Good, Notice to Info and
    // Problem to Bad. A description shows on the Sessions and Models pages here, but not on
    // Summary.
    const std::vector<Case> cases = {
        {"message beats everything", StatusMessage{"Saved.", StatusKind::Done}, {{"chat", "disk full"}}, true,
         Page::Sessions, kOwnLine, "Saved.", StyleRole::Good},
        {"notice", StatusMessage{"Sidebar off.", StatusKind::Notice}, {}, false, Page::Chat, {}, "Sidebar off.",
         StyleRole::Info},
        {"problem", StatusMessage{"Could not open that chat: gone", StatusKind::Problem}, {}, false, Page::Chat, {},
         "Could not open that chat: gone", StyleRole::Bad},
        {"failed save when no message", {}, {{"chat", "disk full"}}, true, Page::Sessions, kOwnLine,
         "NOT SAVED (chat): disk full", StyleRole::Bad},
        {"first kind in order", {}, {{"screen settings", "b"}, {"settings", "a"}}, false, Page::Chat, {},
         "NOT SAVED (screen settings): b", StyleRole::Bad},
        {"demo banner", {}, {}, true, Page::Servers, kOwnLine,
         "DEMO DATA: nothing is saved (run without -D for your own chats)", StyleRole::Warn},
        {"page line", {}, {}, false, Page::Sessions, kOwnLine, kOwnLine.text, StyleRole::Dim},
        {"query line", {}, {}, false, Page::Models, kQueryLine, kQueryLine.text, StyleRole::Info},
        {"no description on other pages", {}, {}, false, Page::Summary, kOwnLine, "", StyleRole::Normal},
        {"nothing at all", {}, {}, false, Page::Servers, {}, "", StyleRole::Normal},
    };
    AppFixture fixture;
    for (const Case& c : cases) {
        App app = frame_app(fixture, c.page);
        app.status = c.status;
        // Failures are recorded in the order listed; with two, only the one for "screen settings"
        // reaches the row.
        for (const auto& [kind, message] : c.failures) app.stored.save_failures.record(kind, message);
        app.run.demo = c.demo;
        FrameExtras extras;
        extras.description = c.description;
        const DrawnFrame frame = draw_frame(app, 80, 24, extras);
        // Row 22 is H - 2 of a 24-row frame. Shown text starts after one blank column, and a row
        // with nothing on it reads as empty.
        EXPECT_EQ(frame.row(22), c.text.empty() ? "" : " " + c.text) << c.name;
        // Column 1 is checked even when nothing is shown, and then it must carry the Normal style.
        EXPECT_EQ(frame.screen.at(1, 22).style, role_style(app, c.role)) << c.name;
    }
}

TEST(StatusLine, SaveFailureShowsOnceTheMessageIsCleared) {
    AppFixture fixture;
    App app = frame_app(fixture);
    app.stored.save_failures.record("settings", "Permission denied");
    app.status = StatusMessage{"Look: Winter (3 of 15)", StatusKind::Notice};
    EXPECT_EQ(draw_frame(app, 80, 24).row(22), " Look: Winter (3 of 15)");
    app.status.reset();
    EXPECT_EQ(draw_frame(app, 80, 24).row(22), " NOT SAVED (settings): Permission denied");
}

TEST(StatusLine, FittedWithTheEllipsis) {
    AppFixture fixture;
    App app = frame_app(fixture);
    app.status = StatusMessage{std::string(60, 'a') + "z", StatusKind::Notice};
    // Row 10 is H - 2 at height 12. At width 50 the line holds 48 characters after the leading
    // blank, so the 61-character text is cut to 47 plus the mark. The mark is ~ with ASCII glyphs
    // and … once Unicode is on, while exactly 48 characters fit unmarked.
    EXPECT_EQ(draw_frame(app, 50, 12).row(10), " " + std::string(47, 'a') + "~");
    app.run.caps.unicode = true;
    EXPECT_EQ(draw_frame(app, 50, 12).row(10), " " + std::string(47, 'a') + "…");
    app.status->text = std::string(48, 'b');
    EXPECT_EQ(draw_frame(app, 50, 12).row(10), " " + std::string(48, 'b'));
}

TEST(StatusLine, PageNoteOnlyWhereItDoesNotOverlap) {
    AppFixture fixture;
    App app = frame_app(fixture, Page::Summary);
    FrameExtras extras;
    // The 8-column note is right-aligned one column short of the edge: 71 blanks and the note fill
    // 79 of the 80 columns.
    extras.note = "12 of 40";
    struct Case {
        std::string status;
        std::string row;
    };
    // Worked: 69 x's fill columns 1 to 69 and leave column 70 blank before the note at 71, whereas
    // 70 x's would reach column 70 and touch it.
    const std::vector<Case> cases = {
        {"", std::string(71, ' ') + "12 of 40"},
        {"Counted again.", " Counted again." + std::string(56, ' ') + "12 of 40"},
        {std::string(69, 'x'), " " + std::string(69, 'x') + " 12 of 40"},
        // Touching the status text would read as one word: the note is left out.
        {std::string(70, 'x'), " " + std::string(70, 'x')},
    };
    for (const Case& c : cases) {
        if (c.status.empty()) {
            app.status.reset();
        } else {
            app.status = StatusMessage{c.status, StatusKind::Done};
        }
        const DrawnFrame frame = draw_frame(app, 80, 24, extras);
        EXPECT_EQ(frame.row(22), c.row) << c.status;
    }
    app.status.reset();
    // Column 72 lies inside the note, which is drawn in the Dim role.
    EXPECT_EQ(draw_frame(app, 80, 24, extras).screen.at(72, 22).style, role_style(app, StyleRole::Dim));
}

TEST(StatusLine, WideLayoutGivesTheDescriptionItsOwnRow) {
    AppFixture fixture;
    App app = frame_app(fixture, Page::Sessions);
    FrameExtras extras;
    extras.description = kQueryLine;
    // At width 100 the frame is laid out Wide, so the description moves to row 21 from column 26
    // and the status row stays empty.
    DrawnFrame frame = draw_frame(app, 100, 24, extras);
    ASSERT_EQ(frame.layout.mode, FrameMode::Wide);
    EXPECT_EQ(frame.row(22), "");
    EXPECT_EQ(frame.row(21).substr(26), kQueryLine.text);
    EXPECT_EQ(frame.screen.at(26, 21).style, role_style(app, StyleRole::Info));

    // Fitted to the content width, and still there under a status message.
    extras.description->text = std::string(80, 'q');
    app.status = StatusMessage{"Chat deleted.", StatusKind::Done};
    frame = draw_frame(app, 100, 24, extras);
    // From column 26 the description gets 73 columns: 72 characters and the ASCII mark.
    EXPECT_EQ(frame.row(21).substr(26), std::string(72, 'q') + "~");
    EXPECT_EQ(frame.row(22), " Chat deleted.");

    // The same description passed on the Checks page is not drawn at all.
    app.pages.shown = Page::Checks;
    frame = draw_frame(app, 100, 24, extras);
    EXPECT_EQ(frame.row(21), "  0 of 2");  // the sidebar's counter only
}

}  // namespace
}  // namespace kelvo
