// Finding text in what tools gave back: a result is found like any message, named after its tool,
// and shows in its chat in the line of its call, in the reply that asked for it.
#include <gtest/gtest.h>

#include "store/chat_search.h"
#include "support/tool_round_chat.h"

namespace kelvo {
namespace {

using testing::notes_tool_servers;
using testing::tool_round_chat;

TEST(ChatSearchTools, ResultsAreFoundAndNamedAfterTheirTool) {
    struct Case {
        const char* text;
        std::vector<ToolServer> servers;
        std::size_t message;
        std::string speaker;
    };
    const std::vector<Case> cases = {
        {"BROWN bread", notes_tool_servers(), 2, "Tool Notes read_text_file"},
        {"brown bread", {}, 2, "Tool files__read_text_file"},  // no server known: the offered name
        {"give up", notes_tool_servers(), 4, "Tool web__fetch"},  // a server the data file no longer has
        {"todo.md", notes_tool_servers(), 6, "Tool Notes list_directory"},  // calls' arguments are not searched
        {"declined", notes_tool_servers(), 3, "Tool Notes delete_file"},
    };
    const Chat chat = tool_round_chat();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        std::vector<ChatSearchHit> hits;
        ASSERT_EQ(search_chat(chat, make_search_needle(c.text), hits, c.servers), 1u);
        EXPECT_EQ(hits[0].message, c.message);
        EXPECT_EQ(hits[0].role, Role::Tool);
        EXPECT_EQ(hits[0].speaker, c.speaker);
        EXPECT_EQ(hits[0].time, chat.messages[c.message].time);
        EXPECT_EQ(hits[0].snippet.match.size(), std::string(c.text).size());
    }
}

TEST(ChatSearchTools, AResultWithoutAToolNameIsNamedAfterItsCall) {
    Chat chat = tool_round_chat();
    chat.messages[6].tool_name.clear();
    std::vector<ChatSearchHit> hits;
    ASSERT_EQ(search_chat(chat, make_search_needle("todo.md"), hits, notes_tool_servers()), 1u);
    EXPECT_EQ(hits[0].speaker, "Tool Notes list_directory");
    // Nor a call to answer: only "Tool".
    Chat lone = new_chat("2026-05-04T09:00:00");
    lone.messages.push_back(testing::tool_result("", "", "todo.md", false, "t"));
    hits.clear();
    ASSERT_EQ(search_chat(lone, make_search_needle("todo.md"), hits), 1u);
    EXPECT_EQ(hits[0].speaker, "Tool");
}

TEST(ChatSearchTools, AResultShowsInTheReplyThatAskedForIt) {
    Chat chat = tool_round_chat();
    // messages: 0 question, 1 reply asking three, 2-4 their results, 5 reply asking one, 6 its result, 7 answer
    const std::vector<std::pair<std::size_t, std::size_t>> places = {{0, 0}, {1, 1}, {2, 1}, {3, 1}, {4, 1},
                                                                     {5, 5}, {6, 5}, {7, 7}, {8, 8}};
    for (const auto& [message, shown] : places) EXPECT_EQ(shown_place(chat, message), shown) << message;
    // A result that answers no call stays where it is.
    chat.messages.insert(chat.messages.begin() + 1, testing::tool_result("x", "files__x", "stray", false, "t"));
    EXPECT_EQ(shown_place(chat, 1), 1u);
}

}  // namespace
}  // namespace kelvo
