// A reply's figures as the chat file keeps them: read back as written; anything else left alone.
#include <gtest/gtest.h>

#include "store/chat_file.h"
#include "store/stored_usage.h"

namespace kelvo {
namespace {

TEST(StoredUsage, OnlyTheProgramsOwnFiguresAreRead) {
    struct Case {
        const char* value;
        std::optional<Usage> usage;
    };
    const std::vector<Case> cases = {
        {R"({"prompt_tokens": 437, "completion_tokens": 9, "seconds": 0.82})", Usage{437, 9, 0.82}},
        {R"({"completion_tokens": 9})", Usage{{}, 9, {}}},
        {R"({"seconds": 0})", Usage{{}, {}, 0.0}},
        {R"({})", std::nullopt},
        {R"({"prompt_tokens": 4, "total_tokens": 9})", std::nullopt},
        {R"({"prompt_tokens": 4, "prompt_tokens": 5})", std::nullopt},
        {R"({"prompt_tokens": 4.5})", std::nullopt},
        {R"({"prompt_tokens": -1})", std::nullopt},
        {R"({"prompt_tokens": 1e300})", std::nullopt},
        {R"({"prompt_tokens": "4"})", std::nullopt},
        {R"([4, 9])", std::nullopt},
        {R"(null)", std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(read_stored_usage(parse(c.value).value()), c.usage) << c.value;
        if (c.usage) {
            EXPECT_EQ(read_stored_usage(stored_usage(*c.usage)), c.usage) << c.value;
        }
    }
}

TEST(StoredUsage, AReplyKeepsItsFiguresThroughTheFile) {
    const std::string text = R"({"id": "abc", "messages": [
        {"role": "user", "content": "hi", "time": "t", "usage": {"prompt_tokens": 1}},
        {"role": "assistant", "content": "hello", "time": "t", "usage": {"prompt_tokens": 26, "completion_tokens": 312, "seconds": 7.6}}]})";
    const Result<Chat> chat = read_chat(text, ChatReadOptions{"abc", false, "t"});
    ASSERT_TRUE(chat) << chat.error();
    EXPECT_FALSE(chat->messages[0].usage);
    EXPECT_EQ(chat->messages[1].usage, (Usage{26, 312, 7.6}));
    const Result<Chat> again = read_chat(write_chat(*chat), ChatReadOptions{"abc", false, "t"});
    ASSERT_TRUE(again) << again.error();
    EXPECT_EQ(again->messages[1].usage, (Usage{26, 312, 7.6}));
    // The user's message keeps what it had, unread.
    EXPECT_NE(write_chat(*again).find("\"prompt_tokens\": 1\n"), std::string::npos);
}

}  // namespace
}  // namespace kelvo
