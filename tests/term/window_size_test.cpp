/*
 * Checks how the terminal size is found: COLUMNS and LINES from the environment when both are
 * usable, else the output of stty size, else rows and columns picked out of stty -a, else 80 by
 * 24. The two stty parsers are also tested on their own. fake_stty stands in for running stty and
 * can record the first argument of each run, so a test can see which sources were tried and in
 * what order. WindowSize is written columns first, so stty's "24 80" is expected as {80, 24}.
 */
#include "term/window_size.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "term/fake_environment.h"

namespace kelvo {
namespace {

// stty that prints the given text for "size" and "-a", or fails where none is given.
SttyRunner fake_stty(std::optional<std::string> size, std::optional<std::string> settings,
                     std::vector<std::string>* calls = nullptr) {
    // The lambda copies both answers and the calls pointer, so the vector it points to must
    // outlive the runner.
    return [=](const std::vector<std::string>& arguments) -> Result<std::string> {
        if (calls) calls->push_back(arguments.empty() ? "" : arguments[0]);
        // Only the exact list {"size"} gets the size answer; any other arguments, such as -a, get
        // the settings text.
        const std::optional<std::string>& answer = arguments == std::vector<std::string>{"size"} ? size : settings;
        if (!answer) return fail("stty " + arguments[0] + " failed");
        return *answer;
    };
}

constexpr const char* kLinuxSettings =
    "speed 38400 baud; rows 40; columns 132; line = 0;\n"
    "intr = ^C; quit = ^\\; erase = ^?; kill = ^U; eof = ^D;\n";
constexpr const char* kBsdSettings =
    "speed 9600 baud; 50 rows; 160 columns;\n"
    "lflags: icanon isig iexten echo echoe -echok echoke -echonl echoctl\n";

TEST(ParseSttySize, TakesExactlyTwoNumbersRowsFirst) {
    EXPECT_EQ(parse_stty_size("24 80\n"), (WindowSize{80, 24}));
    EXPECT_EQ(parse_stty_size("  50\t200  "), (WindowSize{200, 50}));
    EXPECT_EQ(parse_stty_size("1000 1"), (WindowSize{1, 1000}));
    // The bounds these cases pin down: each number must be from 1 to 1000, there must be exactly
    // two with only blanks around them, and a sign is refused here although COLUMNS=+80 counts
    // below.
    for (const char* bad : {"", "24", "24 80 1", "0 80", "24 1001", "24 +80", "24x80", "rows 24 80"}) {
        EXPECT_EQ(parse_stty_size(bad), std::nullopt) << bad;
    }
}

TEST(ParseSttySettings, FindsRowsAndColumnsInEitherLayout) {
    EXPECT_EQ(parse_stty_settings(kLinuxSettings), (WindowSize{132, 40}));
    EXPECT_EQ(parse_stty_settings(kBsdSettings), (WindowSize{160, 50}));
    // One bad or missing value refuses the whole result rather than keeping the other value.
    EXPECT_EQ(parse_stty_settings("speed 38400 baud; rows 0; columns 80;"), std::nullopt);
    EXPECT_EQ(parse_stty_settings("speed 38400 baud; columns 80;"), std::nullopt);
    EXPECT_EQ(parse_stty_settings("speed 38400 baud; rows 24; columns 2000;"), std::nullopt);
    // A word that only contains "rows" does not count.
    EXPECT_EQ(parse_stty_settings("arrows 24; columns 80;"), std::nullopt);
}

TEST(WindowSize, TakesTheFirstSourceThatWorks) {
    struct Case {
        std::string what;
        std::map<std::string, std::string> variables;
        std::optional<std::string> size;
        std::optional<std::string> settings;
        WindowSize expected;
    };
    // The environment wins only when both variables are present and in range; with one missing or
    // out of range, stty size decides.
    const std::vector<Case> cases = {
        {"exported size wins", {{"COLUMNS", "120"}, {"LINES", "40"}}, "24 80", kLinuxSettings, {120, 40}},
        {"+80 counts", {{"COLUMNS", "+80"}, {"LINES", "30"}}, "24 100", std::nullopt, {80, 30}},
        {"only COLUMNS", {{"COLUMNS", "120"}}, "33 99", std::nullopt, {99, 33}},
        {"only LINES", {{"LINES", "40"}}, "33 99", std::nullopt, {99, 33}},
        {"COLUMNS 0 does not count", {{"COLUMNS", "0"}, {"LINES", "40"}}, "33 99", std::nullopt, {99, 33}},
        {"COLUMNS 1001 does not count", {{"COLUMNS", "1001"}, {"LINES", "40"}}, "33 99", std::nullopt, {99, 33}},
        {"stty size fails", {}, std::nullopt, kLinuxSettings, {132, 40}},
        {"stty size prints rubbish", {}, "rubbish", kBsdSettings, {160, 50}},
        {"everything fails", {}, std::nullopt, std::nullopt, {80, 24}},
        {"nothing usable", {}, "0 0", "speed 9600 baud;", {80, 24}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(window_size(testing::fake_environment(c.variables), fake_stty(c.size, c.settings)), c.expected)
            << c.what;
    }
}

TEST(WindowSize, DoesNotRunSttyWhenTheEnvironmentHasTheSize) {
    std::vector<std::string> calls;
    // stty would answer 1 1 here, but with the size in the environment it is never run.
    window_size(testing::fake_environment({{"COLUMNS", "100"}, {"LINES", "30"}}), fake_stty("1 1", "", &calls));
    EXPECT_TRUE(calls.empty());
    // The same vector is reused; when both runs fail, size is tried first and -a second, once
    // each.
    window_size(testing::fake_environment({}), fake_stty(std::nullopt, std::nullopt, &calls));
    EXPECT_EQ(calls, (std::vector<std::string>{"size", "-a"}));
}

}  // namespace
}  // namespace kelvo
