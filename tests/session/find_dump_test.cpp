// Finding a text in every chat, through the built program in dump mode: the results page, opening
// a chat at the message found, and what shows when nothing matches.
#include <gtest/gtest.h>

#include "store/chat_store.h"
#include "support/run_binary.h"
#include "support/temp_folder.h"

namespace kelvo {
namespace {

class FindDump : public ::testing::Test {
protected:
    void SetUp() override {
        ChatStore store(home / ".local/share/kelvo/sessions", true, true);
        Chat trip = new_chat("2026-09-01T09:00:00");
        trip.id = "trip";
        trip.title = "Planning the trip";
        push(trip, Role::User, "Which Lighthouse should we visit first?", "2026-09-01T09:00:00");
        Message& answer = push(trip, Role::Assistant, "Start at the northern lighthouse.", "2026-09-01T09:01:00");
        answer.model = "llama3";
        // Enough after it that the found message is far above the newest text.
        for (int i = 0; i < 40; ++i) push(trip, Role::User, "filler line " + std::to_string(i), "2026-09-01T09:02:00");
        ASSERT_TRUE(store.save(trip));

        Chat recipes = new_chat("2026-10-01T09:00:00");
        recipes.id = "recipes";
        recipes.title = "Soup recipes";
        push(recipes, Role::User, "A soup to eat at the LIGHTHOUSE cafe", "2026-10-01T09:00:00");
        ASSERT_TRUE(store.save(recipes));
    }

    testing::ProgramRun run(const std::string& keys, const std::string& page = "chat") {
        testing::ProgramSetup setup = testing::private_home_setup(home.path());
        testing::ProgramRun result = testing::run_kelvo_binary({"-d", "-s", "120x34", "-p", page, "-k", keys}, setup);
        EXPECT_EQ(result.status, 0) << result.err;
        return result;
    }

    testing::TempFolder home;
};

TEST_F(FindDump, ResultsListEveryMatchingMessageNewestChatFirst) {
    const testing::ProgramRun found = run("F text:lighthouse Enter", "sessions");
    testing::expect_texts(found.out, {"Find: lighthouse", "3 messages found in 2 of 2 chats.", "Soup recipes  You  2026-10-01 09:00",
                                      "A soup to eat at the LIGHTHOUSE cafe", "Planning the trip  llama3  2026-09-01 09:01",
                                      "Start at the northern lighthouse."});
    const std::size_t newer = found.out.find("Soup recipes  You");
    const std::size_t older = found.out.find("Planning the trip  You");
    ASSERT_NE(older, std::string::npos) << found.out;
    EXPECT_LT(newer, older);

    // The same from the message box, and a text that no message holds.
    testing::expect_texts(run("i text:/find\\sLIGHTHOUSE Enter").out, {"3 messages found in 2 of 2 chats."});
    testing::expect_texts(run("i text:/find\\slantern Enter").out, {"No message in 2 chats holds \"lantern\"."});
    testing::expect_texts(run("i text:/find\\slantern Enter Enter").out, {"Nothing to open: no message holds that text."});
}

TEST_F(FindDump, EnterOpensTheChatScrolledToTheMessageFound) {
    // The second result is the question in the older chat, forty messages above its newest one.
    const testing::ProgramRun opened = run("F text:lighthouse Enter Down Enter", "sessions");
    testing::expect_texts(opened.out, {"Found in \"Planning the trip\".", "Which Lighthouse should we visit first?",
                                       "Planning the trip"},
                          {"Find: lighthouse", "filler line 39"});
}

TEST_F(FindDump, EscLeavesTheResultsAndAnEmptyTextAsksForOne) {
    testing::expect_texts(run("i text:/find\\slighthouse Enter Esc").out, {"Enter write"}, {"Find: lighthouse"});
    testing::expect_texts(run("i text:/find Enter").out, {"Find in every chat", "[ Find ]  [ Cancel ]"}, {"[ Save ]"});
    testing::expect_texts(run("F Enter", "sessions").out, {"Type the text to find."});
}

}  // namespace
}  // namespace kelvo
