// What the Settings rows show, the menus they open and what taking an entry changes.
#include <gtest/gtest.h>

#include "app/pages/settings/settings_rows.h"

namespace kelvo {
namespace {

// Shortens settings_row_value for the case tables below.
std::string value(SettingsRow row, const ScreenSettings& screen, const DataFile& data) {
    return settings_row_value(row, screen, data);
}

TEST(SettingsRows, ValuesAsShown) {
    ScreenSettings screen;
    DataFile data = DataFile::defaults();
    struct Case {
        SettingsRow row;
        std::string shown;
    };
    // The defaults first: 12-hour clock, sheep, Chat, bell, 0.7, 1, no limit on tokens.
    const std::vector<Case> defaults = {
        {SettingsRow::Colors, "Full color"},       {SettingsRow::Clock, "12-hour"},
        {SettingsRow::Splash, "Sheep"},            {SettingsRow::StartPage, "Chat"},
        {SettingsRow::Sidebar, "On"},              {SettingsRow::Mouse, "On"},
        {SettingsRow::ReplyAlert, "Bell and marker"}, {SettingsRow::Temperature, "0.7"},
        {SettingsRow::TopP, "1"},                  {SettingsRow::LongestReply, "server's choice"},
        {SettingsRow::Memory, "last 40 messages"}, {SettingsRow::TimeLimit, "120 seconds"},
        {SettingsRow::Stream, "Yes"},              {SettingsRow::Instructions, "You are a helpful assistant."},
    };
    // The row's label in the failure message tells which row broke.
    for (const Case& c : defaults) EXPECT_EQ(value(c.row, screen, data), c.shown) << settings_row_label(c.row);

    // The aggregate fills look, clock, splash, start page, sidebar, mouse and reply alert, in that
    // order.
    screen = ScreenSettings{13, ClockStyle::H24, SplashStyle::Off, Page::Models, false, false, ReplyAlert::Marker};
    data.temperature = 2.0;
    data.max_tokens = 512;
    data.memory_messages = 0;
    data.stream = false;
    // Holds a newline, a tab and an escape sequence, which the row must not print as they are.
    data.system_prompt = "Be brief.\nUse\tlists.\x1b[31m";
    const std::vector<Case> changed = {
        {SettingsRow::Colors, "Classic dark"}, {SettingsRow::Clock, "24-hour"},
        {SettingsRow::Splash, "Off"},          {SettingsRow::StartPage, "Models"},
        {SettingsRow::Sidebar, "Off"},         {SettingsRow::Mouse, "Off"},
        {SettingsRow::ReplyAlert, "Marker only"}, {SettingsRow::Temperature, "2"},
        {SettingsRow::LongestReply, "512 tokens"}, {SettingsRow::Memory, "whole chat"},
        {SettingsRow::Stream, "No"},
        // Cleaned (the tab widened, the escape sequence dropped), on one line.
        {SettingsRow::Instructions, "Be brief. Use    lists."},
    };
    // Temperature 2.0 shows as "2" and max_tokens 512 as "512 tokens".
    for (const Case& c : changed) EXPECT_EQ(value(c.row, screen, data), c.shown) << settings_row_label(c.row);
}

TEST(SettingsRows, MenusStartOnTheCurrentValue) {
    ScreenSettings screen;
    // Sets values away from the defaults so each menu has to find its own highlight.
    screen.look = 9;
    screen.clock = ClockStyle::H24;
    screen.start = Page::Checks;
    screen.mouse = false;
    DataFile data = DataFile::defaults();
    data.stream = false;
    struct Case {
        SettingsRow row;
        std::size_t entries;
        int highlight;
        std::string highlighted;
    };
    // Entry counts per menu; the highlight is the index of the current value, such as 5 for Checks
    // among the eight pages.
    const std::vector<Case> cases = {
        {SettingsRow::Colors, 15, 9, "Samhain"},   {SettingsRow::Clock, 3, 2, "24-hour"},
        {SettingsRow::Splash, 3, 0, "Sheep"},      {SettingsRow::StartPage, 8, 5, "Checks"},
        {SettingsRow::Sidebar, 2, 0, "On"},        {SettingsRow::Mouse, 2, 1, "Off"},
        {SettingsRow::ReplyAlert, 3, 0, "Bell and marker"}, {SettingsRow::Stream, 2, 1, "No"},
    };
    for (const Case& c : cases) {
        const MenuOverlay menu = settings_menu(c.row, screen, data);
        // Adds the menu title to any failure in this case.
        SCOPED_TRACE(menu.title);
        EXPECT_EQ(menu.title, settings_row_label(c.row));
        ASSERT_EQ(menu.entries.size(), c.entries);
        EXPECT_EQ(menu.highlight, c.highlight);
        EXPECT_EQ(menu.entries[static_cast<std::size_t>(menu.highlight)].label, c.highlighted);
        const auto& action = std::get<SettingMenu>(menu.action);
        // The menu action carries the row as an int so taking an entry can find its setting.
        EXPECT_EQ(action.setting, static_cast<int>(c.row));
        // Only the Colors menu previews looks while moving.
        EXPECT_EQ(action.previews_looks, c.row == SettingsRow::Colors);
    }
    const MenuOverlay colors = settings_menu(SettingsRow::Colors, screen, data);
    EXPECT_EQ(colors.entries[0].description, "Your terminal's own colors; cyan headings. The default.");
    const MenuOverlay mouse = settings_menu(SettingsRow::Mouse, screen, data);
    EXPECT_EQ(mouse.entries[1].description, "The terminal keeps the mouse");
}

TEST(SettingsRows, TakingAnEntryChangesTheSettingOfItsFile) {
    ScreenSettings screen;
    DataFile data = DataFile::defaults();
    // Entries count from 0 in the menu's own order.
    EXPECT_FALSE(apply_settings_menu_entry(SettingsRow::Clock, 0, screen, data));
    EXPECT_EQ(screen.clock, ClockStyle::Off);
    apply_settings_menu_entry(SettingsRow::Clock, 2, screen, data);
    EXPECT_EQ(screen.clock, ClockStyle::H24);
    apply_settings_menu_entry(SettingsRow::Splash, 1, screen, data);
    EXPECT_EQ(screen.splash, SplashStyle::Classic);
    // Entry 7 is Settings and entry 6 Tools, the last two of the eight start pages.
    apply_settings_menu_entry(SettingsRow::StartPage, 7, screen, data);
    EXPECT_EQ(screen.start, Page::Settings);
    apply_settings_menu_entry(SettingsRow::StartPage, 6, screen, data);
    EXPECT_EQ(screen.start, Page::Tools);
    apply_settings_menu_entry(SettingsRow::Sidebar, 1, screen, data);
    EXPECT_FALSE(screen.sidebar);
    apply_settings_menu_entry(SettingsRow::ReplyAlert, 2, screen, data);
    EXPECT_EQ(screen.notify, ReplyAlert::Off);
    // Stream returns true, and its change lands in DataFile.
    EXPECT_TRUE(apply_settings_menu_entry(SettingsRow::Stream, 1, screen, data));
    EXPECT_FALSE(data.stream);
}

TEST(SettingsRows, TypedValuesAreRefusedOutOfRangeNotClamped) {
    struct Case {
        SettingsRow row;
        std::string typed;
        std::optional<std::string> refusal;  // none: accepted
        std::string shown;                   // the row afterwards
    };
    const std::string temperature = "Type a number from 0 to 2.";
    const std::string top_p = "Type a number from 0 to 1.";
    const std::string tokens = "Type a whole number from 0 to 10000000 (0 lets the server decide).";
    const std::string memory = "Type a whole number from 0 to 10000 (0 sends the whole chat).";
    const std::string seconds = "Type a number of seconds from 5 to 86400.";
    const std::vector<Case> cases = {
        {SettingsRow::Temperature, " 1.5 ", std::nullopt, "1.5"},
        {SettingsRow::Temperature, "2", std::nullopt, "2"},
        {SettingsRow::Temperature, "-0", std::nullopt, "0"},
        {SettingsRow::Temperature, "2.5", temperature, "0.7"},
        {SettingsRow::Temperature, "-0.1", temperature, "0.7"},
        {SettingsRow::Temperature, "warm", temperature, "0.7"},
        {SettingsRow::Temperature, "inf", temperature, "0.7"},
        {SettingsRow::Temperature, "nan", temperature, "0.7"},
        {SettingsRow::Temperature, "", temperature, "0.7"},
        {SettingsRow::TopP, "0.1", std::nullopt, "0.1"},
        {SettingsRow::TopP, "1.01", top_p, "1"},
        {SettingsRow::LongestReply, "0", std::nullopt, "server's choice"},
        {SettingsRow::LongestReply, "10000000", std::nullopt, "10000000 tokens"},
        {SettingsRow::LongestReply, "10000001", tokens, "server's choice"},
        {SettingsRow::LongestReply, "1.5", tokens, "server's choice"},
        {SettingsRow::Memory, "0", std::nullopt, "whole chat"},
        {SettingsRow::Memory, "+12", std::nullopt, "last 12 messages"},
        {SettingsRow::Memory, "10001", memory, "last 40 messages"},
        {SettingsRow::Memory, "-1", memory, "last 40 messages"},
        {SettingsRow::TimeLimit, "5", std::nullopt, "5 seconds"},
        {SettingsRow::TimeLimit, "86400", std::nullopt, "86400 seconds"},
        {SettingsRow::TimeLimit, "4", seconds, "120 seconds"},
        {SettingsRow::TimeLimit, "86401", seconds, "120 seconds"},
        {SettingsRow::Instructions, "  Be brief.\n\n", std::nullopt, "Be brief."},
        {SettingsRow::Instructions, " \n ", std::nullopt, ""},
    };
    // Fresh defaults for each case, so a refused value leaves the default showing: 0.7, 40
    // messages, 120 seconds.
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(settings_row_label(c.row)) + " " + c.typed);
        DataFile data = DataFile::defaults();
        // nullopt means the text was accepted; otherwise the refusal names the range.
        EXPECT_EQ(set_typed_setting(c.row, c.typed, data), c.refusal);
        // Accepted text is shown as stored: " 1.5 " as 1.5, "-0" as 0, "+12" as 12 messages, and
        // blank instructions as an empty row.
        EXPECT_EQ(settings_row_value(c.row, ScreenSettings{}, data), c.shown);
    }
}

TEST(SettingsRows, FormsStartWithTheValueAsTyped) {
    DataFile data = DataFile::defaults();
    // A zero shows as "0" in the form while the row reads "server's choice" or "whole chat".
    data.max_tokens = 0;
    data.memory_messages = 0;
    EXPECT_EQ(typed_setting_text(SettingsRow::Temperature, data), "0.7");
    EXPECT_EQ(typed_setting_text(SettingsRow::LongestReply, data), "0");
    EXPECT_EQ(typed_setting_text(SettingsRow::Memory, data), "0");
    EXPECT_EQ(typed_setting_text(SettingsRow::TimeLimit, data), "120");
    // Forms label the field with the unit typed, not with the row's label.
    EXPECT_EQ(typed_setting_label(SettingsRow::LongestReply), "Tokens");
    EXPECT_EQ(typed_setting_label(SettingsRow::TimeLimit), "Seconds");
}

}  // namespace
}  // namespace kelvo
