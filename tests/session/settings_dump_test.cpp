// The Settings page as a dump prints it after a key script.
#include <gtest/gtest.h>

#include "support/run_binary.h"
#include "support/temp_folder.h"

namespace kelvo {
namespace {

using testing::ProgramRun;
using testing::TempFolder;

// Runs the binary once on the Settings page with the key script; any extra arguments go after the
// script's own.
ProgramRun dump(const TempFolder& home, const std::string& keys, std::vector<std::string> extra = {}) {
    std::vector<std::string> args = {"-d", "-s", "100x32", "-p", "settings", "-k", keys};
    args.insert(args.end(), extra.begin(), extra.end());
    return testing::run_kelvo_binary(args, testing::private_home_setup(home.path()));
}

TEST(SettingsDump, ThePageItsMenusAndItsForms) {
    TempFolder home;
    struct Case {
        std::string keys;
        std::vector<std::string> shown;
        std::vector<std::string> hidden;
    };
    // Each case is a fresh run starting on the Colors row, and each "j" moves one row down, so "j
    // j Enter" opens the third row's menu, the splash choices. Out-of-range numbers must show
    // their rule and no "Saved.". A 0 changes the shown value, for example from "last 40 messages"
    // to "whole chat".
    const std::vector<Case> cases = {
        {"", {"Setting", "Value", "› Colors", "Full color", "Clock", "12-hour", "last 40 messages", "server's choice",
              "Show replies as they arrive", "Yes", "Version        Kelvo v0.1.1a (alpha, built 2026-10-23)",
              "Enter change"}, {}},
        {"j j Enter", {"Splash screen", "Sheep", "Classic", "Off"}, {}},
        {"j j j j j Enter", {"Clicks and the wheel work", "The terminal keeps the mouse"}, {}},
        {"G j j", {"› Default instructions", "Standing instructions sent before every chat"}, {}},
        {"j j j j j j j Enter", {"Temperature", "[0.7", "How adventurous the model is"}, {}},
        {"j j j j j j j Enter text:2.5 C-s", {"Type a number from 0 to 2."}, {"Saved."}},
        {"j j j j j j j j j j Enter text:0 C-s", {"Saved.", "whole chat"}, {"last 40 messages"}},
        {"j j j j j j j j j Enter text:0 C-s", {"Saved.", "server's choice"}, {}},
        {"j j j j j j j j j Enter text:-5 C-s",
         {"Type a whole number from 0 to 10000000 (0 lets the server"}, {}},
        {"j j j j j j j j j j j Enter text:4 C-s", {"Type a number of seconds from 5 to 86400."}, {}},
        // Sheep previews the picture; Off shows the page.
        {"j j Enter Enter", {"press any key"}, {"Setting"}},
        {"j j Enter G Enter", {"Splash screen", "Off"}, {"press any key"}},
    };
    // SCOPED_TRACE tags any failure with the case's keys.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.keys);
        const ProgramRun run = dump(home, c.keys);
        ASSERT_EQ(run.status, 0) << run.err;
        testing::expect_texts(run.out, c.shown, c.hidden);
    }
    // A dump writes nothing, whatever was changed.
    EXPECT_FALSE(testing::names_in(home.path()).contains(".config"));
    EXPECT_FALSE(testing::names_in(home.path()).contains(".local"));
}

TEST(SettingsDump, TakingALookReplacesTheOneGivenWithMinusC) {
    TempFolder home;
    // "Enter G Enter" opens the Colors menu and takes its last entry. It must win over the colors
    // given on the command line.
    const ProgramRun run = dump(home, "Enter G Enter", {"-c", "green"});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_NE(run.out.find("Classic light"), std::string::npos) << run.out;
}

}  // namespace
}  // namespace kelvo
