// A reply's figures in the exports: after its time in the Markdown and HTML headers, and the
// Markdown read back with its times alone.
#include <gtest/gtest.h>

#include "exchange/export_readers.h"
#include "exchange/export_text.h"
#include "store/chat.h"

namespace kelvo {
namespace {

// A question and two replies, one with every figure and one without its seconds.
Chat chat_with_costs() {
    Chat chat = new_chat("2026-10-20T09:00:00");
    chat.title = "Costs";
    push(chat, Role::User, "Q1", "2026-10-20T09:00:00");
    Message& first = push(chat, Role::Assistant, "A1", "2026-10-20T09:01:00");
    first.model = "qwen3";
    first.usage = Usage{26, 312, 7.6};
    push(chat, Role::User, "Q2", "2026-10-20T09:01:30");
    Message& second = push(chat, Role::Assistant, "A2", "2026-10-20T09:02:00");
    second.model = "llama3";
    second.usage = Usage{1437, 1, {}};
    return chat;
}

TEST(UsageExports, TheReadingFormatsShowTheFiguresAndMarkdownReadsBackItsTimes) {
    const Chat chat = chat_with_costs();
    const std::string markdown = markdown_export(chat, "2026-10-21", {});
    EXPECT_NE(markdown.find("*2026-10-20T09:01:00 \u00B7 312 tokens \u00B7 41 tok/s*"), std::string::npos) << markdown;
    EXPECT_NE(markdown.find("*2026-10-20T09:02:00 \u00B7 1 token*"), std::string::npos) << markdown;
    EXPECT_NE(markdown.find("*2026-10-20T09:00:00*"), std::string::npos) << markdown;
    const std::string html = html_export(chat, "2026-10-21", {});
    EXPECT_NE(html.find("2026-10-20T09:01:00 &middot; 312 tokens &middot; 41 tok/s</header>"), std::string::npos);

    const std::optional<ImportedExport> read = read_markdown_export(markdown);
    ASSERT_TRUE(read);
    ASSERT_EQ(read->messages.size(), 4u);
    EXPECT_EQ(read->messages[1].time, "2026-10-20T09:01:00");
}

}  // namespace
}  // namespace kelvo
