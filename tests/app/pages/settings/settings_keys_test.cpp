// The Settings page as a user works it: moving, menus with the look preview, forms that refuse,
// and every change found in its file afterwards.
#include <gtest/gtest.h>

#include "app/pages/chat/commands/set_command.h"
#include "app/overlays/menus.h"
#include "app/app_fixture.h"
#include "screens/app_screen.h"
#include "screens/frame_fixture.h"
#include "store/screen_settings.h"
#include "support/temp_folder.h"

namespace kelvo {
namespace {

using testing::AppFixture;
using testing::press;
using testing::status_text;

// Opens the app on the Settings page; live runs write changes to files, while tests passing false
// keep the files untouched.
App settings_app(AppFixture& fixture, bool live = true) { return fixture.build(live, StartPageChoice{Page::Settings}); }

// Both helpers return null unless the open overlay is of that type, so a non-null result shows
// which overlay is open.
const MenuOverlay* menu(const App& app) { return app.overlay.as<MenuOverlay>(); }
const FormOverlay* form(const App& app) { return app.overlay.as<FormOverlay>(); }

// The fourteen rows are highlights 0 to 13; moving stops at either end without a message.
TEST(SettingsPageKeys, MoveWithinTheFourteenRows) {
    AppFixture fixture;
    App app = settings_app(fixture, false);
    struct Case {
        std::string keys;
        int row;
    };
    // The wheel moves three rows per notch: down from 0 gives 3, up from 13 gives 10; w does
    // nothing on this page.
    const std::vector<Case> cases = {
        {"k", 0},      {"j j Down", 3},   {"G", 13},        {"G j Down", 13},
        {"End Up", 12}, {"G g", 0},       {"G Home", 0},    {"wheeldown:50,10", 3},
        {"G wheelup:50,10", 10}, {"wheelup:50,10", 0}, {"w", 0},
    };
    // One app serves every case, so the highlight goes back to 0 first, and each case must leave
    // no overlay or status behind.
    for (const Case& c : cases) {
        app.pages.settings.highlight = 0;
        press(app, c.keys);
        EXPECT_EQ(app.pages.settings.highlight, c.row) << c.keys;
        EXPECT_FALSE(app.overlay.open()) << c.keys;
        EXPECT_EQ(status_text(app), "") << c.keys;
    }
}

TEST(SettingsPageKeys, EnterSpaceAndEOpenTheRowsMenuOrForm) {
    AppFixture fixture;
    App app = settings_app(fixture, false);
    // g j puts the highlight on row 1, Clock, whichever of the three keys opens it.
    for (const std::string key : {"Enter", "Space", "e"}) {
        press(app, "g j " + key);
        ASSERT_NE(menu(app), nullptr) << key;
        EXPECT_EQ(menu(app)->title, "Clock");
        press(app, "Esc");
        EXPECT_EQ(app.pages.settings.highlight, 1);  // closing returns to the same row
    }
    // Six more j from Clock reach row 7, Temperature.
    press(app, "j j j j j j Enter");
    ASSERT_NE(form(app), nullptr);
    EXPECT_EQ(form(app)->form.title, "Temperature");
    EXPECT_EQ(form(app)->form.width, 70);
    ASSERT_EQ(form(app)->form.fields.size(), 1u);
    const FormField& field = form(app)->form.fields[0];
    // The form has a single field keyed "v", and its text starts as the current value.
    EXPECT_EQ(field.key, "v");
    EXPECT_EQ(field.label, "Temperature");
    EXPECT_EQ(field.help, "How adventurous the model is, from 0 (steady) to 2 (wild).");
    EXPECT_EQ(form(app)->form.text("v"), "0.7");
    // G reaches row 13, the instructions, edited in a six-row long text field.
    press(app, "Esc G Enter");
    ASSERT_NE(form(app), nullptr);
    EXPECT_EQ(form(app)->form.fields[0].kind, FieldKind::LongText);
    EXPECT_EQ(form(app)->form.fields[0].rows, 6);
    EXPECT_EQ(form(app)->form.text("v"), "You are a helpful assistant.");
}

TEST(SettingsPageKeys, AClickHighlightsAndASecondClickEdits) {
    AppFixture fixture;
    App app = settings_app(fixture, false);
    Screen screen(100, 32);
    // Drawing a frame fills app.loop.click_targets, where each list row records its screen
    // position.
    make_frame(app, screen);
    // Finds the click target whose action is the list row with the given index.
    const auto row_target = [&](int row) -> std::optional<ClickTarget> {
        for (const ClickTarget& target : app.loop.click_targets) {
            const auto* list_row = std::get_if<ClickListRow>(&target.action);
            if (list_row && list_row->row == row) return target;
        }
        return std::nullopt;
    };
    // Row 5 is Mouse.
    const std::optional<ClickTarget> mouse = row_target(5);
    ASSERT_TRUE(mouse);
    // Key scripts count columns and rows from 1.
    const std::string click = "click:" + std::to_string(mouse->column + 4) + "," + std::to_string(mouse->row + 1);
    press(app, click);
    // The first click only moves the highlight.
    EXPECT_EQ(app.pages.settings.highlight, 5);
    EXPECT_FALSE(app.overlay.open());
    // A second click on the row already highlighted opens its menu.
    press(app, click);
    ASSERT_NE(menu(app), nullptr);
    EXPECT_EQ(menu(app)->title, "Mouse");
}

TEST(SettingsColors, MovingPreviewsAndEscPutsTheOldLookBack) {
    AppFixture fixture;
    App app = settings_app(fixture);
    // Starts from stored look 4 so the menu opens on that entry.
    app.stored.screen.look = 4;
    press(app, "Enter");
    ASSERT_NE(menu(app), nullptr);
    EXPECT_EQ(menu(app)->highlight, 4);
    std::vector<Style> seen;
    // Each j previews the next look: 5, 6, then 7.
    for (int step = 0; step < 3; ++step) {
        press(app, "j");
        EXPECT_EQ(effective_look(app), 5 + step);
        Screen screen(100, 32);
        make_frame(app, screen);
        // The top-left cell's style shows which look the frame was drawn with.
        seen.push_back(screen.at(0, 0).style);
    }
    EXPECT_NE(seen[0], seen[1]);  // each step changes the screen
    EXPECT_NE(seen[1], seen[2]);
    // Esc drops the preview and returns to the stored look 4.
    press(app, "Esc");
    EXPECT_EQ(effective_look(app), 4);
    EXPECT_EQ(app.stored.screen.look, 4);
    EXPECT_FALSE(std::filesystem::exists(app.run.paths.settings_file));  // nothing changed, nothing written
}

TEST(SettingsColors, TakingALookForgetsTheRunLook) {
    AppFixture fixture;
    App app = settings_app(fixture);
    app.looks.run = 11;  // as -c green gives
    EXPECT_EQ(effective_look(app), 11);
    // Enter opens Colors, G goes to its last entry, 14 of the 15, and Enter takes it.
    press(app, "Enter G Enter");
    EXPECT_FALSE(app.overlay.open());
    EXPECT_EQ(app.stored.screen.look, 14);
    // Taking a look clears the run look and the preview, so the stored look governs from now on.
    EXPECT_FALSE(app.looks.run.has_value());
    EXPECT_FALSE(app.looks.preview.has_value());
    EXPECT_EQ(effective_look(app), 14);
    EXPECT_EQ(status_text(app), "");  // taking an entry says nothing
    // The choice is written to the settings file at once.
    EXPECT_EQ(read_screen_settings(app.run.paths.settings_file).settings.look, 14);
}

TEST(SettingsColors, NoPreviewWhileNoColorIsSet) {
    AppFixture fixture;
    App app = settings_app(fixture);
    app.run.caps.no_colour = true;
    // Enter opens Colors and j j moves in it, yet with no_colour set no preview is made.
    press(app, "Enter j j");
    EXPECT_FALSE(app.looks.preview.has_value());
    EXPECT_EQ(effective_look(app), 10);
}

TEST(SettingsSplash, SheepAndClassicShowThePictureOnceOffDoesNot) {
    struct Case {
        std::string keys;
        SplashStyle stored;
        bool preview;
    };
    // In the Splash menu, opened at row 2 by "j j Enter", G picks Off, g j Classic and g Sheep.
    const std::vector<Case> cases = {
        {"j j Enter G Enter", SplashStyle::Off, false},
        {"j j Enter g j Enter", SplashStyle::Classic, true},
        {"j j Enter g Enter", SplashStyle::Sheep, true},
    };
    for (const Case& c : cases) {
        AppFixture fixture;
        App app = settings_app(fixture);
        // Starts from Off so the Classic and Sheep cases change it.
        app.stored.screen.splash = SplashStyle::Off;
        press(app, c.keys);
        EXPECT_EQ(app.stored.screen.splash, c.stored) << c.keys;
        EXPECT_EQ(app.loop.splash_preview, c.preview) << c.keys;
        EXPECT_EQ(read_screen_settings(app.run.paths.settings_file).settings.splash, c.stored) << c.keys;
        // The next key only ends the picture.
        press(app, "j");
        EXPECT_FALSE(app.loop.splash_preview);
        // While the picture shows, j is used up ending it and the highlight stays on row 2; with
        // Off it moves to row 3.
        EXPECT_EQ(app.pages.settings.highlight, c.preview ? 2 : 3) << c.keys;
    }
}

TEST(SettingsStartPage, TheNextStartOpensOnThePageUnlessMinusPSaysOtherwise) {
    AppFixture fixture;
    {
        App app = settings_app(fixture);
        press(app, "j j j Enter g j j j Enter");  // Chat, Sessions, Servers, Models
        EXPECT_EQ(app.stored.screen.start, Page::Models);
    }
    // A plain build opens on the stored start page.
    EXPECT_EQ(fixture.build().pages.shown, Page::Models);
    // An explicit start page choice wins over the stored one.
    EXPECT_EQ(fixture.build(true, StartPageChoice{Page::Servers}).pages.shown, Page::Servers);
}

TEST(SettingsFiles, EachMenuChangeIsFoundInItsFile) {
    AppFixture fixture;
    App app = settings_app(fixture);
    // Clock 24-hour, Sidebar Off, Mouse Off, Reply alert Marker only, replies all at once.
    press(app, "j Enter G Enter j j j Enter G Enter j Enter G Enter j Enter j Enter");
    // G k reaches row 12, and Enter G Enter takes its last entry.
    press(app, "G k Enter G Enter");
    EXPECT_FALSE(app.overlay.open());
    const ScreenSettings saved = read_screen_settings(app.run.paths.settings_file).settings;
    EXPECT_EQ(saved.clock, ClockStyle::H24);
    EXPECT_FALSE(saved.sidebar);
    EXPECT_FALSE(saved.mouse);
    EXPECT_EQ(saved.notify, ReplyAlert::Marker);
    // The copy in memory matches what was read back from the file.
    EXPECT_EQ(saved, app.stored.screen);
    const std::string data_file = testing::read_file(fixture.data_file);
    // The reply setting is kept in the data file, not in the screen settings file.
    EXPECT_NE(data_file.find("\"stream\": false"), std::string::npos) << data_file;
    // Mouse Off drops mouse events from now on.
    press(app, "wheeldown:50,10");
    // With Mouse Off the wheel is ignored and the highlight stays on row 12.
    EXPECT_EQ(app.pages.settings.highlight, 12);
}

TEST(SettingsForms, RefusalsStayOnTheFieldAndAcceptedValuesAreSaved) {
    AppFixture fixture;
    App app = settings_app(fixture);
    struct Case {
        int row;
        std::string typed;
        std::string refusal;
    };
    // Rows 7 to 11 are the five number settings; each refusal names its allowed range.
    const std::vector<Case> refused = {
        {7, "2.5", "Type a number from 0 to 2."},
        {8, "-1", "Type a number from 0 to 1."},
        {9, "lots", "Type a whole number from 0 to 10000000 (0 lets the server decide)."},
        {10, "10001", "Type a whole number from 0 to 10000 (0 sends the whole chat)."},
        {11, "1", "Type a number of seconds from 5 to 86400."},
    };
    for (const Case& c : refused) {
        app.pages.settings.highlight = c.row;
        press(app, "Enter text:" + c.typed + " C-s");
        ASSERT_NE(form(app), nullptr) << c.typed;
        // A refused value keeps the form open with the refusal as its error.
        EXPECT_EQ(form(app)->form.error, c.refusal);
        press(app, "Esc");
    }
    // No value was accepted, so no data file was created.
    EXPECT_FALSE(std::filesystem::exists(fixture.data_file));  // nothing was accepted

    // The instructions are typed after the old ones; what is stored is trimmed.
    const std::vector<std::pair<int, std::string>> accepted = {
        {7, "1.25"}, {8, "0.9"}, {9, "0"}, {10, "0"}, {11, "300"}, {13, "\\s\\sAnswer\\sin\\sFrench.\\s\\s"}};
    // Each accepted value closes the form, reports "Saved." and keeps the highlight on its row.
    for (const auto& [row, typed] : accepted) {
        app.pages.settings.highlight = row;
        // In key scripts \s stands for a space, as the saved instructions show: two spaces inside,
        // the outer ones trimmed.
        press(app, "Enter text:" + typed + " C-s");
        EXPECT_FALSE(app.overlay.open()) << typed;
        EXPECT_EQ(status_text(app), "Saved.");
        EXPECT_EQ(app.status->kind, StatusKind::Done);
        EXPECT_EQ(app.pages.settings.highlight, row);
    }
    const std::string saved = testing::read_file(fixture.data_file);
    for (const std::string member : {"\"temperature\": 1.25", "\"top_p\": 0.9", "\"max_tokens\": 0",
                                     "\"memory_messages\": 0", "\"timeout\": 300",
                                     "\"system_prompt\": \"You are a helpful assistant.  Answer in French.\""}) {
        EXPECT_NE(saved.find(member), std::string::npos) << member << "\n" << saved;
    }
}

TEST(SettingsForms, TheSetCommandClampsWhereTheFormRefuses) {
    AppFixture fixture;
    App app = settings_app(fixture);
    // Seven j reach Temperature; 2.5 is over 2, so the form stays open and the value stays 0.7.
    press(app, "j j j j j j j Enter text:2.5 C-s");
    ASSERT_NE(form(app), nullptr);
    EXPECT_EQ(app.stored.data.temperature, 0.7);
    press(app, "Esc");
    set_command(app, "temperature 2.5");
    // The set command takes the same 2.5 and clamps it to the top of the range.
    EXPECT_EQ(app.stored.data.temperature, 2.0);
}

}  // namespace
}  // namespace kelvo
