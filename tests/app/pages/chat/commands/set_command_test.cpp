/*
 * Tests the /set command in three ways: change_request_default applied to a fresh default DataFile
 * for many argument strings, shortest_decimal's rendering of doubles, and a full App run through
 * the fixture. In the table test, each case is judged by its reply text and its changed flag, then
 * either by a predicate on the stored field or by an unchanged serialized file. The App test
 * checks that an accepted value reaches the data file on disk and that a refusal shows as a
 * Problem status while keeping the old value.
 */
#include <gtest/gtest.h>

#include <functional>

#include "app/pages/chat/commands/set_command.h"
#include "app/app_fixture.h"

namespace kelvo {
namespace {

TEST(SlashSet, AcceptsClampsAndRefuses) {
    // Each row pairs an argument with the exact reply and, for an accepted value, a predicate on
    // the mutated DataFile; an empty std::function converts to false, which is also the expected
    // changed flag.
    struct Case {
        std::string argument;
        std::string text;
        std::function<bool(const DataFile&)> stored;  // empty for a refusal
    };
    const std::string usage = "Usage: /set temperature|top_p|max_tokens|memory|timeout|stream <value>";
    // Out-of-range temperature and top_p are clamped, so temperature 3 becomes 2 and top_p 1.5
    // becomes 1, while inf, nan, 1e999, a comma decimal or a doubled sign are refused. max_tokens,
    // memory and timeout refuse out-of-range values instead of clamping, as timeout 4 and 86401 on
    // either side of 5..86400 show. Setting names match regardless of case and accept a hyphen for
    // the underscore.
    const std::vector<Case> cases = {
        {"temperature 3", "temperature = 2", [](const DataFile& d) { return d.temperature == 2.0; }},
        {"temp 0.25", "temperature = 0.25", [](const DataFile& d) { return d.temperature == 0.25; }},
        {"TEMPERATURE -1", "temperature = 0", [](const DataFile& d) { return d.temperature == 0.0; }},
        {"temperature -0", "temperature = 0", [](const DataFile& d) { return d.temperature == 0.0; }},
        {"temperature +.5", "temperature = 0.5", [](const DataFile& d) { return d.temperature == 0.5; }},
        {"temperature abc", "temperature needs a number between 0 and 2", {}},
        {"temperature inf", "temperature needs a number between 0 and 2", {}},
        {"temperature nan", "temperature needs a number between 0 and 2", {}},
        {"temperature 1e999", "temperature needs a number between 0 and 2", {}},
        {"temperature", "temperature needs a number between 0 and 2", {}},
        {"temperature +-1", "temperature needs a number between 0 and 2", {}},
        {"top-p 1.5", "top_p = 1", [](const DataFile& d) { return d.top_p == 1.0; }},
        {"top_p 0.9", "top_p = 0.9", [](const DataFile& d) { return d.top_p == 0.9; }},
        {"top_p 0,9", "top_p needs a number between 0 and 1", {}},
        {"max_tokens +512", "max_tokens = 512", [](const DataFile& d) { return d.max_tokens == 512; }},
        {"max-tokens 10000000", "max_tokens = 10000000", [](const DataFile& d) { return d.max_tokens == 10000000; }},
        {"max_tokens 10000001", "max_tokens needs a whole number (0 = server default)", {}},
        {"max_tokens 1.5", "max_tokens needs a whole number (0 = server default)", {}},
        {"memory 0", "memory = 0 messages (0 = all)", [](const DataFile& d) { return d.memory_messages == 0; }},
        {"memory 10001", "memory needs a whole number (0 = all)", {}},
        {"timeout 4", "timeout needs a number of seconds from 5 to 86400", {}},
        {"timeout 86401", "timeout needs a number of seconds from 5 to 86400", {}},
        {"timeout 86400", "timeout = 86400 s", [](const DataFile& d) { return d.timeout == 86400; }},
        {"stream OFF", "stream = off", [](const DataFile& d) { return !d.stream; }},
        {"stream 0", "stream = off", [](const DataFile& d) { return !d.stream; }},
        {"stream maybe", "stream needs on or off", {}},
        {"", usage, {}},
        {"volume 3", usage, {}},
    };
    for (const Case& c : cases) {
        DataFile data = DataFile::defaults();
        // Serializing before the call lets a refusal be checked as leaving every field untouched,
        // not only the one it named.
        const std::string before = write_data_file(data);
        const SettingChange change = change_request_default(data, c.argument);
        EXPECT_EQ(change.text, c.text) << c.argument;
        // changed must be true exactly when the row carries a predicate.
        EXPECT_EQ(change.changed, static_cast<bool>(c.stored)) << c.argument;
        if (c.stored) {
            EXPECT_TRUE(c.stored(data)) << c.argument;
        } else {
            EXPECT_EQ(write_data_file(data), before) << c.argument;
        }
    }
}

TEST(SlashSet, NumbersShowInTheirShortestDecimalForm) {
    struct Case {
        double value;
        std::string text;
    };
    // 0.1 + 0.2 needs all seventeen digits to read back as the same double, and 1e-7 comes out in
    // plain decimal, not exponent form.
    const std::vector<Case> cases = {
        {0.7, "0.7"}, {1.0, "1"}, {2.0, "2"}, {0.0, "0"}, {0.1 + 0.2, "0.30000000000000004"}, {1e-7, "0.0000001"},
    };
    for (const Case& c : cases) EXPECT_EQ(shortest_decimal(c.value), c.text);
}

TEST(SlashSet, AnAcceptedValueIsSavedInTheDataFileAndARefusalIsAProblem) {
    testing::AppFixture fixture;
    App app = fixture.build();
    // In the key script, \s stands for a space inside the typed text.
    testing::press(app, "i text:/set\\stimeout\\s30 Enter");
    EXPECT_EQ(testing::status_text(app), "timeout = 30 s");
    EXPECT_EQ(app.status->kind, StatusKind::Notice);
    // The file is read from disk, so this passes only if the accepted value is written out at
    // once, not just kept in memory.
    EXPECT_NE(testing::read_file(fixture.data_file).find("\"timeout\": 30"), std::string::npos);

    testing::press(app, "text:/set\\stimeout\\s3 Enter");
    EXPECT_EQ(app.status->kind, StatusKind::Problem);
    // 3 is below the lower bound of 5, so the stored timeout keeps the 30 accepted before.
    EXPECT_EQ(app.stored.data.timeout, 30u);
    EXPECT_TRUE(app.current().message_box.empty());  // a refusal leaves the box empty
}

}  // namespace
}  // namespace kelvo
