/*
 * Checks how read_caps turns a fixed set of environment variables into three flags, unicode,
 * true_colour and no_colour. Each table row builds an Environment from its map through
 * fake_environment and calls read_caps once. Every field is then compared, and each failure is
 * tagged with the row's label so the broken row is named in the output.
 */
#include "term/caps_reader.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "term/fake_environment.h"

namespace kelvo {
namespace {

TEST(ReadCaps, FollowsTheEnvironment) {
    // One row holds a label printed on failure and the variables that exist. A name missing from
    // the map is unset, which is not the same as empty. The expected flags are in the order
    // unicode, true_colour, no_colour.
    struct Case {
        std::string what;
        std::map<std::string, std::string> variables;
        TerminalCaps expected;
    };
    // The rows pin the precedence. The first non-empty, valid locale variable decides, with LC_ALL
    // and LC_CTYPE looked at before LANG, so LC_ALL=C beats a UTF-8 LANG. A non-empty KELVO_ASCII
    // beats KELVO_UNICODE. COLORTERM matches truecolor or 24bit in any case, but not 24-bit, and
    // an empty value counts as unset.
    const std::vector<Case> cases = {
        {"nothing set", {}, {false, false, false}},
        {"LANG UTF-8", {{"LANG", "en_US.UTF-8"}}, {true, false, false}},
        {"utf8 spelling, any case", {{"LANG", "de_DE.Utf8"}}, {true, false, false}},
        {"LANG not UTF-8", {{"LANG", "en_US.ISO-8859-1"}}, {false, false, false}},
        {"empty LC_ALL is skipped", {{"LC_ALL", ""}, {"LANG", "en_US.UTF-8"}}, {true, false, false}},
        {"first usable decides", {{"LC_ALL", "C"}, {"LANG", "en_US.UTF-8"}}, {false, false, false}},
        {"LC_CTYPE before LANG", {{"LC_CTYPE", "C.UTF-8"}, {"LANG", "C"}}, {true, false, false}},
        {"invalid text is skipped", {{"LC_ALL", "\xff" "utf-8"}, {"LANG", "C"}}, {false, false, false}},
        {"invalid text is skipped (2)", {{"LC_ALL", "\xff"}, {"LANG", "C.UTF-8"}}, {true, false, false}},
        {"KELVO_UNICODE turns it on", {{"LANG", "C"}, {"KELVO_UNICODE", "1"}}, {true, false, false}},
        {"empty KELVO_UNICODE does not", {{"LANG", "C"}, {"KELVO_UNICODE", ""}}, {false, false, false}},
        {"KELVO_ASCII turns it off", {{"LANG", "C.UTF-8"}, {"KELVO_ASCII", "1"}}, {false, false, false}},
        {"KELVO_ASCII wins", {{"KELVO_ASCII", "1"}, {"KELVO_UNICODE", "1"}}, {false, false, false}},
        {"empty KELVO_ASCII is not looked at", {{"KELVO_ASCII", ""}, {"KELVO_UNICODE", "1"}}, {true, false, false}},
        {"truecolor", {{"COLORTERM", "truecolor"}}, {false, true, false}},
        {"TrueColor", {{"COLORTERM", "TrueColor"}}, {false, true, false}},
        {"24bit", {{"COLORTERM", "24BIT"}}, {false, true, false}},
        {"24-bit is not", {{"COLORTERM", "24-bit"}}, {false, false, false}},
        {"yes is not", {{"COLORTERM", "yes"}}, {false, false, false}},
        {"NO_COLOR", {{"NO_COLOR", "1"}}, {false, false, true}},
        {"empty NO_COLOR", {{"NO_COLOR", ""}}, {false, false, false}},
    };
    for (const Case& c : cases) {
        const TerminalCaps caps = read_caps(testing::fake_environment(c.variables));
        EXPECT_EQ(caps.unicode, c.expected.unicode) << c.what;
        EXPECT_EQ(caps.true_colour, c.expected.true_colour) << c.what;
        EXPECT_EQ(caps.no_colour, c.expected.no_colour) << c.what;
    }
}

}  // namespace
}  // namespace kelvo
