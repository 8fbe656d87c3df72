// A reply's figures in the exports: after its time in the Markdown and HTML headers, and the
// Markdown read back with its times alone.
#include <gtest/gtest.h>

#include "exchange/export_readers.h"
#include "exchange/export_text.h"
#include "store/chat_file.h"

namespace kelvo {
namespace {

const std::string kCostChat = R"({
  "version": 1,
  "id": "cost1",
  "title": "Costs",
  "created": "2026-10-20T09:00:00",
  "updated": "2026-10-20T09:02:00",
  "server": "lab",
  "model": "qwen3",
  "messages": [
    {"role": "user", "content": "Q1", "time": "2026-10-20T09:00:00"},
    {"role": "assistant", "content": "A1", "time": "2026-10-20T09:01:00", "model": "qwen3", "server": "lab", "usage": {"prompt_tokens": 26, "completion_tokens": 312, "seconds": 7.6}},
    {"role": "user", "content": "Q2", "time": "2026-10-20T09:01:30"},
    {"role": "assistant", "content": "A2", "time": "2026-10-20T09:02:00", "model": "llama3", "server": "lab", "usage": {"prompt_tokens": 1437, "completion_tokens": 1}}
  ]
}
)";

TEST(UsageExports, TheReadingFormatsShowTheFiguresAndMarkdownReadsBackItsTimes) {
    const Result<Chat> chat = read_chat(kCostChat, ChatReadOptions{"cost1", false, "t"});
    ASSERT_TRUE(chat) << chat.error();
    const std::string markdown = markdown_export(*chat, "2026-10-21", {});
    EXPECT_NE(markdown.find("*2026-10-20T09:01:00 \u00B7 312 tokens \u00B7 41 tok/s*"), std::string::npos) << markdown;
    EXPECT_NE(markdown.find("*2026-10-20T09:02:00 \u00B7 1 token*"), std::string::npos) << markdown;
    EXPECT_NE(markdown.find("*2026-10-20T09:00:00*"), std::string::npos) << markdown;
    const std::string html = html_export(*chat, "2026-10-21", {});
    EXPECT_NE(html.find("2026-10-20T09:01:00 &middot; 312 tokens &middot; 41 tok/s</header>"), std::string::npos);

    const std::optional<ImportedExport> read = read_markdown_export(markdown);
    ASSERT_TRUE(read);
    ASSERT_EQ(read->messages.size(), 4u);
    EXPECT_EQ(read->messages[1].time, "2026-10-20T09:01:00");
}

}  // namespace
}  // namespace kelvo
