// Taking back an exchange (u and /undo) in a demo dump, as a user meets it after a failed reply.
#include <gtest/gtest.h>

#include "support/run_binary.h"
#include "support/temp_folder.h"

namespace kelvo {
namespace {

// The demo's first chat with a message the demo server refuses to answer.
const std::string kFailed = "i text:please\\s[fail] Enter Esc ";

testing::ProgramRun take_back_dump(const std::string& keys, const std::string& size = "100x30") {
    testing::TempFolder home;
    return testing::run_kelvo_binary({"-d", "-D", "-s", size, "-k", keys}, testing::private_home_setup(home.path()));
}

// The printed row holding `text`, or "" when none does.
std::string row_with(const std::string& out, const std::string& text) {
    const std::size_t at = out.find(text);
    if (at == std::string::npos) return "";
    const std::size_t begin = out.rfind('\n', at) + 1;
    return out.substr(begin, out.find('\n', at) - begin);
}

TEST(TakeBackDump, TheFailedMessageGoesBackToTheBoxAndTheNextOneIsAnswered) {
    struct Case {
        std::string keys;
        std::vector<std::string> shown;
        std::vector<std::string> hidden;
    };
    const std::vector<Case> cases = {
        {"i text:please\\s[fail] Enter", {"please [fail]", "Request failed: The demo server was asked to fail"}, {}},
        {kFailed, {"You  10:24", "please [fail]", "u undo"}, {}},
        {kFailed + "u",
         {"┌─ Take back ─", "Take back your last message and its reply? The message goes",
          "back into the box to edit and send again.", "y/Enter yes  n/Esc no"},
         {}},
        {kFailed + "u y",
         {"┌─ Your message ─", "│ please [fail] ",
          "Took back your last message; it is in the box to edit and send again.", "Enter send"},
         {"You  10:24", "Request failed"}},
        {"i text:please\\s[fail] Enter text:/undo Enter y",
         {"│ please [fail] ", "Took back your last message; it is in the box to edit and send again."},
         {"You  10:24"}},
        // No: the exchange stays and the box stays empty.
        {kFailed + "u n", {"You  10:24", "please [fail]", "Press Enter to write."}, {"Took back"}},
        // Sent again without [fail], the message is answered: the old one is no longer joined to it.
        {kFailed + "u y C-u text:hello Enter wait",
         {"you said \"hello\"", "Done in"},
         {"[fail]", "Request failed"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.keys);
        const testing::ProgramRun run = take_back_dump(c.keys);
        ASSERT_EQ(run.status, 0) << run.err;
        testing::expect_texts(run.out, c.shown, c.hidden);
    }
}

// The saved chat no longer holds the exchange: the Sessions page counts its messages again.
TEST(TakeBackDump, TheSavedChatLosesTheExchange) {
    const std::string before = row_with(take_back_dump(kFailed + "2", "120x30").out, "Parsing a configuration file");
    const std::string after = row_with(take_back_dump(kFailed + "u y Esc 2", "120x30").out, "Parsing a configuration file");
    EXPECT_NE(before.find(" 5  2026-10-21 10:24"), std::string::npos) << before;
    EXPECT_NE(after.find(" 4  2026-10-21 10:24"), std::string::npos) << after;

    const testing::ProgramRun viewed = take_back_dump(kFailed + "u y Esc 2 Space", "120x40");
    testing::expect_texts(viewed.out, {"Messages: 4"}, {"[fail]"});
}

TEST(TakeBackDump, RefusedWithNothingToTakeBackAndWhileAReplyArrives) {
    struct Case {
        std::string keys;
        std::string status;
    };
    const std::vector<Case> cases = {
        // A new chat gives the box the keys at once: Esc leaves it for the page's keys.
        {"n Esc u", "There is nothing to take back yet."},
        {"n text:/undo Enter", "There is nothing to take back yet."},
        // Each key waits up to five seconds for the slow reply, which goes on arriving.
        {"i text:[slow] Enter Esc u", "A reply is still arriving in this chat. Ctrl-C stops it."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.keys);
        const testing::ProgramRun run = take_back_dump(c.keys);
        ASSERT_EQ(run.status, 0) << run.err;
        testing::expect_texts(run.out, {c.status}, {"Take back your last message"});
    }
}

}  // namespace
}  // namespace kelvo
