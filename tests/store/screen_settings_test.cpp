#include <gtest/gtest.h>

#include "store/safe_write.h"
#include "store/screen_settings.h"
#include "support/temp_folder.h"

namespace kelvo {
namespace {

using testing::TempFolder;
using testing::mode_of;
using testing::read_file;
using testing::write_file;

TEST(ScreenSettingsRead, LinesProblemsAndTheLastGoodValue) {
    struct Case {
        std::string text;
        std::vector<std::string> problems;
        ScreenSettings settings;
    };
    ScreenSettings clock24;
    clock24.clock = ClockStyle::H24;
    ScreenSettings dark;
    dark.look = 13;
    ScreenSettings mouse_off;
    mouse_off.mouse = false;
    ScreenSettings everything{4, ClockStyle::Off, SplashStyle::Classic, Page::Checks, false, false, ReplyAlert::Marker};
    const std::vector<Case> cases = {
        {"", {}, {}},
        {"  clock = 24h  \r\n", {}, clock24},
        {"\tclock=24h", {}, clock24},
        {"clock=24H\n", {"line 1: \"24H\" is not a valid value for clock"}, {}},
        {"colors=Dark\n", {}, dark},
        {"# comment\n\ntheme=dusk\n", {"line 3: unknown setting \"theme\""}, {}},
        {"sidebar\n", {"line 1: expected key=value"}, {}},
        {"Clock=24h\n", {"line 1: unknown setting \"Clock\""}, {}},
        {"mouse=on\nmouse=off\n", {}, mouse_off},
        {"mouse=off\nmouse=maybe\n", {"line 2: \"maybe\" is not a valid value for mouse"}, mouse_off},
        {"start=splash\n", {"line 1: \"splash\" is not a valid value for start"}, {}},
        {"start=2\n", {"line 1: \"2\" is not a valid value for start"}, {}},
        {"colors=\n", {"line 1: \"\" is not a valid value for colors"}, {}},
        {"a\nb=c\n", {"line 1: expected key=value", "line 2: unknown setting \"b\""}, {}},
        {"colors=dusk\nclock=off\nsplash=classic\nstart=checks\nsidebar=off\nmouse=off\nnotify=marker\n", {},
         everything},
    };
    for (const Case& c : cases) {
        ScreenSettingsRead read = parse_screen_settings(c.text);
        EXPECT_EQ(read.problems, c.problems) << c.text;
        EXPECT_TRUE(read.settings == c.settings) << c.text;
    }
    EXPECT_EQ(settings_problems_status(1), "1 thing to know about the settings file: see Checks.");
    EXPECT_EQ(settings_problems_status(2), "2 things to know about the settings file: see Checks.");
}

TEST(ScreenSettingsFile, MissingUnreadableAndNotText) {
    TempFolder folder;
    const std::string path = folder / "settings";
    ScreenSettingsRead read = read_screen_settings(path);
    EXPECT_TRUE(read.problems.empty());
    EXPECT_EQ(mode_of(path), -1);

    write_file(path, "clock=24h\ncolors=\xff\n");
    read = read_screen_settings(path);
    EXPECT_EQ(read.problems, std::vector<std::string>{path + ": the settings file is not valid UTF-8 text"});
    EXPECT_TRUE(read.settings == ScreenSettings{});

    write_file(path, "clock=24h\nfoo\n");
    read = read_screen_settings(path);
    EXPECT_EQ(read.problems, std::vector<std::string>{path + ": line 2: expected key=value"});
    EXPECT_EQ(read.settings.clock, ClockStyle::H24);

    read = read_screen_settings(folder.path());
    EXPECT_EQ(read.problems, std::vector<std::string>{folder.path() + ": cannot read the settings file: Is a directory"});
}

TEST(ScreenSettingsFile, WritesTheEightLinesInAPrivateFolder) {
    TempFolder folder;
    const std::string path = folder / "config/kelvo/settings";
    SaveFailures failures;
    failures.record("screen settings", "old");
    ScreenSettings settings;
    settings.look = 14;
    settings.notify = ReplyAlert::Off;
    ASSERT_TRUE(write_screen_settings(path, settings, failures));
    EXPECT_TRUE(failures.empty());
    EXPECT_EQ(read_file(path),
              "# Kelvo settings. Edit here or in the program (Settings page, key 0).\n"
              "colors=classic-light\nclock=12h\nsplash=sheep\nstart=chat\nsidebar=on\nmouse=on\nnotify=off\n");
    EXPECT_EQ(mode_of(folder / "config/kelvo"), 0700);
    EXPECT_EQ(mode_of(path), 0600);
    EXPECT_TRUE(read_screen_settings(path).settings == settings);

    safe_write_faults().fsync_error = EIO;
    Status failed = write_screen_settings(path, ScreenSettings{}, failures);
    safe_write_faults() = SafeWriteFaults{};
    ASSERT_FALSE(failed);
    EXPECT_EQ(failures.all().at("screen settings"), path + ": Input/output error");
}

}  // namespace
}  // namespace kelvo
