// Thoughts of reasoning models: where a reply's leading block ends, and the "thinking" member of a
// chat file, which this version writes and older ones carry along unread.
#include <gtest/gtest.h>

#include "store/chat_file.h"
#include "store/chat_file_check.h"
#include "store/thoughts.h"

namespace kelvo {
namespace {

TEST(Thoughts, OnlyALeadingBlockIsThoughts) {
    struct Case {
        std::string text;
        std::string thoughts;
        std::string answer;
        bool open;
        bool tag_coming;
    };
    const std::vector<Case> cases = {
        {"<think>a\nb</think>\n\nAnswer", "a\nb", "Answer", false, false},
        {" \n\t<think>x</think>y", "x", "y", false, false},
        {"<think>\n\n</think>\n\nNo thoughts today", "\n\n", "No thoughts today", false, false},
        {"<think>still going", "still going", "", true, false},
        {"<think>still going</thi", "still going", "", true, false},
        {"<think>still going<", "still going", "", true, false},
        {"<think>one</think>two</think>", "one", "two</think>", false, false},
        {"<thi", "", "<thi", false, true},
        {"  <", "", "  <", false, true},
        {"<thinking>no</thinking>", "", "<thinking>no</thinking>", false, false},
        {"Answer first <think>no</think>", "", "Answer first <think>no</think>", false, false},
        {"", "", "", false, false},
        {"  ", "", "  ", false, false},
    };
    for (const Case& c : cases) {
        const ReplyParts parts = split_thoughts(c.text);
        EXPECT_EQ(parts.thoughts, c.thoughts) << c.text;
        EXPECT_EQ(parts.answer, c.answer) << c.text;
        EXPECT_EQ(parts.open, c.open) << c.text;
        EXPECT_EQ(parts.tag_coming, c.tag_coming) << c.text;
    }
    EXPECT_EQ(thought_line_count("\n a\n\n b \n"), 3u);
    EXPECT_EQ(thought_line_count(" \n "), 0u);
    EXPECT_EQ(newest_thought_line("first\n  second line  \n\n"), "second line");
}

const std::string kTime = "2026-10-21T10:24:00";

Result<Chat> read(const std::string& text) { return read_chat(text, ChatReadOptions{"abc", false, kTime}); }

// The member is written after the others on a new reply, read back into the message, kept where
// it stood in a file, and left alone when it is not a text; the quick check agrees throughout.
TEST(Thoughts, TheThinkingMemberRoundTrips) {
    Chat chat = new_chat(kTime);
    chat.id = "abc";
    push(chat, Role::User, "Q", kTime);
    Message& reply = push(chat, Role::Assistant, "<think>inline</think>A", kTime);
    reply.model = "qwen3";
    reply.thinking = "apart \"quoted\"\nsecond line";
    const std::string written = write_chat(chat);
    EXPECT_NE(written.find("      \"model\": \"qwen3\",\n      \"thinking\": \"apart \\\"quoted\\\"\\nsecond line\"\n"),
              std::string::npos)
        << written;

    const std::vector<std::string> files = {
        written,
        // Placed before the content by some other program: it stays there.
        R"({"messages": [{"role": "assistant", "thinking": "first", "content": "A", "time": "t", "note": 1}]})",
        // Not a text: carried along as an unknown member, no thoughts.
        R"({"messages": [{"role": "assistant", "content": "A", "time": "t", "thinking": {"steps": [1, 2]}}]})",
        R"({"messages": [{"role": "assistant", "content": "A", "time": "t", "thinking": ""}]})",
        R"({"messages": [{"role": "user", "content": "Q", "time": "t", "thinking": "a user's thinking is kept"}]})",
    };
    const std::vector<std::string> thinking = {"apart \"quoted\"\nsecond line", "first", "", "", "a user's thinking is kept"};
    for (std::size_t i = 0; i < files.size(); ++i) {
        SCOPED_TRACE(files[i]);
        EXPECT_EQ(check_chat_text(files[i]), ChatTextVerdict::Readable);
        Result<Chat> once = read(files[i]);
        ASSERT_TRUE(once.ok());
        const Message& last = once->messages.back();
        EXPECT_EQ(last.thinking, thinking[i]);
        const std::string again = write_chat(*once);
        EXPECT_EQ(check_chat_text(again), ChatTextVerdict::Readable);
        Result<Chat> twice = read(again);
        ASSERT_TRUE(twice.ok());
        EXPECT_EQ(write_chat(*twice), again);
        EXPECT_EQ(twice->messages.back().thinking, thinking[i]);
        EXPECT_EQ(twice->messages.back().content, last.content);
        if (i == 0) {
            EXPECT_EQ(again, written);
        }
    }
    Result<Chat> moved = read(files[1]);
    EXPECT_LT(write_chat(*moved).find("\"thinking\""), write_chat(*moved).find("\"content\""));
}

}  // namespace
}  // namespace kelvo
