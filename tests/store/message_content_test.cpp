// The message the Chat page and `kelvo --ask` send: files folded into it, and the title it gives a
// new chat.
#include <gtest/gtest.h>

#include "store/message_content.h"

namespace kelvo {
namespace {

TEST(MessageContent, FilesFollowTheTextInFencesWithoutTheirLastLineBreaks) {
    std::string content = "review this";
    append_file_block(content, "stdin", "+ added\r\n\n");
    append_file_block(content, "empty.txt", "");
    EXPECT_EQ(content, "review this\n\n[File: stdin]\n```\n+ added\n```\n\n[File: empty.txt]\n```\n\n```");

    std::string alone;
    append_file_block(alone, "a.txt", "one\ntwo\n");
    EXPECT_EQ(alone, "[File: a.txt]\n```\none\ntwo\n```");
}

TEST(MessageContent, TheTitleIsTheFirstLineCutAt42Characters) {
    struct TitleCase {
        std::string message;
        std::string title;
    };
    const std::vector<TitleCase> cases = {
        {"  what is a monad  \nand why", "what is a monad"},
        {std::string(42, 'x'), std::string(42, 'x')},
        {std::string(43, 'x'), std::string(42, 'x') + "…"},
        {"[File: stdin]\n```\ntext\n```", "[File: stdin]"},
        {"\nsecond line", ""},
    };
    for (const TitleCase& c : cases) EXPECT_EQ(title_from_message(c.message), c.title) << c.message;

    // Characters, not bytes: of 43 two-byte letters, 42 stay whole.
    std::string letters;
    for (int i = 0; i < 43; ++i) letters += "é";
    std::string cut;
    for (int i = 0; i < 42; ++i) cut += "é";
    EXPECT_EQ(title_from_message(letters), cut + "…");
}

TEST(MessageContent, OnlyAnUntitledChatWithoutMessagesTakesItsTitleFromTheMessage) {
    Chat chat = new_chat("2026-10-21T10:24:00");
    title_new_chat(chat, "\n");
    EXPECT_EQ(chat.title, kNewChatTitle);  // a blank first line names nothing
    title_new_chat(chat, "first question\nmore");
    EXPECT_EQ(chat.title, "first question");
    title_new_chat(chat, "second question");
    EXPECT_EQ(chat.title, "first question");  // titled already

    Chat talked = new_chat("2026-10-21T10:24:00");
    push(talked, Role::User, "hello", "2026-10-21T10:24:00");
    title_new_chat(talked, "later");
    EXPECT_EQ(talked.title, kNewChatTitle);
}

}  // namespace
}  // namespace kelvo
