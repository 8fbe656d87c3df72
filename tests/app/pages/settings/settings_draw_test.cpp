// How the Settings page fits its rows, help and information into the content area.
#include <gtest/gtest.h>

#include "app/app_fixture.h"
#include "screens/app_screen.h"
#include "screens/frame_fixture.h"
#include "app/pages/settings/settings_draw.h"
#include "text/width.h"

namespace kelvo {
namespace {

using testing::AppFixture;
using testing::plain_rows;
using testing::press;
using testing::role_style;

std::vector<std::string> drawn(App& app, int width, int height, Screen* out = nullptr) {
    Screen screen(width, height);
    make_frame(app, screen);
    if (out) *out = screen;
    return plain_rows(screen);
}

bool has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

TEST(SettingsLayout, RoomDecidesRowsHelpAndInformation) {
    struct Case {
        std::string name;
        int room;
        int help;
        int rows;
        int help_shown;
        bool info;
    };
    const std::vector<Case> cases = {
        {"everything fits", 21, 2, 14, 2, true},
        {"one row short of the information", 20, 2, 14, 2, false},
        {"twelve-row content area", 10, 2, 7, 2, false},
        {"one help line gives a row back", 10, 1, 8, 1, false},
        {"long help is cut to two lines", 10, 5, 7, 2, false},
        {"help only above four rows", 5, 2, 3, 1, false},
        {"no help below four", 3, 2, 3, 0, false},
        {"never fewer than three rows", 1, 1, 3, 0, false},
    };
    for (const Case& c : cases) {
        const SettingsLayout layout = settings_layout(c.room, c.help, 0, 0);
        EXPECT_EQ(layout.rows, c.rows) << c.name;
        EXPECT_EQ(layout.help_lines, c.help_shown) << c.name;
        EXPECT_EQ(layout.info, c.info) << c.name;
    }
}

TEST(SettingsLayout, TheFirstRowMovesOnlyAsFarAsTheHighlightNeeds) {
    struct Case {
        int highlight;
        int first_before;
        int first_after;
    };
    // Seven rows shown.
    const std::vector<Case> cases = {
        {6, 0, 0}, {7, 0, 1}, {8, 1, 2}, {13, 0, 7}, {10, 7, 7}, {6, 7, 6}, {0, 5, 0},
        {3, 12, 3},  // a first row left from a taller window is cut back to what fills the rows
    };
    for (const Case& c : cases) {
        EXPECT_EQ(settings_layout(10, 2, c.highlight, c.first_before).first, c.first_after)
            << c.highlight << " from " << c.first_before;
    }
    EXPECT_EQ(settings_layout(21, 2, 13, 5).first, 0);
}

TEST(SettingsPageDrawing, TwelveRowsOfContentShowSevenRowsAndTwoHelpLines) {
    AppFixture fixture;
    App app = fixture.build(false, StartPageChoice{Page::Settings});
    // 50 x 17: content from column 1, 48 wide, rows 3 to 14; every help wraps to two lines or more.
    std::vector<std::string> rows = drawn(app, 50, 17);
    EXPECT_TRUE(has(rows[3], "  Setting")) << rows[3];
    EXPECT_EQ(rows[3].substr(rows[3].size() - 5), "Value");
    EXPECT_EQ(rows[4], " " + std::string(48, '-'));
    EXPECT_EQ(rows[5].substr(0, 10), " > Colors ");
    EXPECT_TRUE(rows[5].ends_with(" Full color")) << rows[5];
    EXPECT_TRUE(has(rows[11], "Reply alert")) << rows[11];  // the seventh row
    EXPECT_EQ(rows[12], " " + std::string(48, '-'));
    EXPECT_EQ(rows[13], "   The colors of the whole program. Moving the");
    EXPECT_TRUE(has(rows[14], "highlight previews each one;")) << rows[14];
    for (const std::string& row : rows) EXPECT_FALSE(has(row, "Version")) << row;

    press(app, "j j j j j j j");  // onto the eighth row, Temperature
    rows = drawn(app, 50, 17);
    EXPECT_TRUE(has(rows[5], "Clock")) << rows[5];
    EXPECT_TRUE(has(rows[11], "> Temperature")) << rows[11];
    EXPECT_TRUE(has(rows[13], "How adventurous the model is")) << rows[13];
    EXPECT_EQ(app.pages.settings.first, 1);
    press(app, "j");
    rows = drawn(app, 50, 17);
    EXPECT_TRUE(has(rows[5], "Splash screen")) << rows[5];
    // Back up: the rows stay until the highlight reaches the top one.
    press(app, "k k k k k k");
    rows = drawn(app, 50, 17);
    EXPECT_TRUE(has(rows[5], "> Splash screen")) << rows[5];
}

TEST(SettingsPageDrawing, LabelsAreCutAndValuesFittedOnNarrowPages) {
    AppFixture fixture;
    App app = fixture.build(false, StartPageChoice{Page::Settings});
    app.stored.data.system_prompt = "Answer every question in the style of a weather forecast.";
    press(app, "G");
    const std::vector<std::string> rows = drawn(app, 50, 17);
    // The label stops 24 columns after it starts, the value gets 20 columns.
    EXPECT_TRUE(has(rows[10], "   Show replies as they arr  ")) << rows[10];
    EXPECT_FALSE(has(rows[10], "arrive")) << rows[10];
    EXPECT_TRUE(rows[11].ends_with(" Answer every questi~")) << rows[11];
}

TEST(SettingsPageDrawing, RolesOfTheHighlightedAndOtherRows) {
    AppFixture fixture;
    App app = fixture.build(false, StartPageChoice{Page::Settings});
    Screen screen;
    const std::vector<std::string> rows = drawn(app, 50, 17, &screen);
    EXPECT_EQ(screen.at(1, 5).style, role_style(app, StyleRole::Selected));  // the pointer
    EXPECT_EQ(screen.at(3, 5).style, role_style(app, StyleRole::Selected));  // the label
    EXPECT_EQ(screen.at(30, 5).style, role_style(app, StyleRole::Selected));  // the filled gap
    EXPECT_EQ(screen.at(48, 5).style, role_style(app, StyleRole::SelectedCell));  // the space after the value
    EXPECT_EQ(screen.at(3, 6).style, role_style(app, StyleRole::Normal));
    EXPECT_EQ(screen.at(47, 6).style, role_style(app, StyleRole::Accent));
    EXPECT_EQ(screen.at(3, 3).style, role_style(app, StyleRole::Heading));
    EXPECT_EQ(screen.at(1, 4).style, role_style(app, StyleRole::Border));
    EXPECT_EQ(screen.at(3, 13).style, role_style(app, StyleRole::Dim));
}

TEST(SettingsPageDrawing, TheInformationBlockWhenThereIsRoom) {
    AppFixture fixture;
    App app = fixture.build(false, StartPageChoice{Page::Settings});
    // 100 x 32 with the sidebar: content from column 26, 73 wide, rows 3 to 29.
    std::vector<std::string> rows = drawn(app, 100, 32);
    EXPECT_TRUE(has(rows[5], "> Colors")) << rows[5];
    EXPECT_TRUE(has(rows[18], "Default instructions")) << rows[18];
    // The rule, the help (three lines at 71 columns), an empty row, then the block with its
    // values 15 columns in.
    EXPECT_TRUE(has(rows[20], "The colors of the whole program.")) << rows[20];
    EXPECT_TRUE(has(rows[22], "anywhere.")) << rows[22];
    EXPECT_EQ(rows[23], rows[23].substr(0, 26));  // nothing in the content
    EXPECT_EQ(rows[24].substr(26, 17), "  Data files     ");
    // Values get the 56 columns left.
    EXPECT_EQ(rows[24].substr(43),
              fit_width(app.run.paths.data_file + "  and the chats in " + app.run.paths.sessions_folder, 56, U'~'));
    EXPECT_EQ(rows[25].substr(26), "  Settings file  " + fit_width(app.run.paths.settings_file, 56, U'~'));
    EXPECT_EQ(rows[26].substr(26), "  Version        Kelvo v0.1.1a (alpha, built 2026-10-23)");

    app.run.demo = true;
    rows = drawn(app, 100, 32);
    EXPECT_EQ(rows[24].substr(43), "(none: demo data is not saved)");
    EXPECT_EQ(rows[25].substr(43), "(not saved)");

    // Four rows less and the block is gone.
    rows = drawn(app, 100, 28);
    for (const std::string& row : rows) EXPECT_FALSE(has(row, "Version")) << row;
}

}  // namespace
}  // namespace kelvo
