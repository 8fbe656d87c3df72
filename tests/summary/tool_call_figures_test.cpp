// The Summary figures of chats in which the model used tools: the calls are counted, the results
// are neither messages nor replies nor words, and they still add to the rough size.
#include <gtest/gtest.h>

#include <algorithm>

#include "app/pages/summary/summary_rows.h"
#include "summary/summary_figures.h"
#include "support/tool_round_chat.h"

namespace kelvo {
namespace {

TEST(ToolCallFigures, CallsAreCountedAndResultsAreNoMessages) {
    Chat with_tools = testing::tool_round_chat();
    Chat without = new_chat("2026-05-05T09:00:00");
    without.id = "plain";
    push(without, Role::User, "hello", "2026-05-05T09:00:00");
    // The source is built in order: the ids, 0 files listed as unreadable, the server names, and
    // the read limit. The loader returns the plain chat for "plain" and the tool chat for every
    // other id.
    const SummaryFigures f =
        count_summary(SummarySource{{with_tools.id, without.id}, 0, {{"local", "Home"}}, kMaxCountedChats},
                      [&](const std::string& id) -> Result<Chat> { return id == "plain" ? without : with_tools; });
    EXPECT_EQ(f.counted, 2u);
    EXPECT_EQ(f.tool_calls, 4u);
    EXPECT_EQ(f.messages, 5u);
    EXPECT_EQ(f.yours, 2u);
    EXPECT_EQ(f.your_words, 6u);
    EXPECT_EQ(f.replies, 3u);
    EXPECT_EQ(f.reply_words, 7u);  // "Let me look." and "Milk, eggs and bread."
    EXPECT_EQ(f.code_blocks, 0u);
    // The plain chat has no replies, so only the tool chat adds to the tallies: 3 replies in 1
    // chat.
    EXPECT_EQ(f.by_server, (std::vector<TallyEntry>{{"Home", 3, 1}}));
    EXPECT_EQ(f.by_model, (std::vector<TallyEntry>{{"qwen3", 3, 1}}));
    // The size counts all the model reads and writes: messages, calls' arguments and results.
    std::uint64_t tokens = 0;
    // The expected size is computed independently: every message's content, tool results included,
    // plus the arguments of each call.
    for (const Chat* chat : {&with_tools, &without}) {
        for (const Message& message : chat->messages) {
            tokens += rough_tokens(message.content);
            for (const ToolCall& call : message.tool_calls) tokens += rough_tokens(call.arguments);
        }
    }
    EXPECT_EQ(f.tokens, tokens);
    // This keeps the equality above from passing with both sides at zero.
    EXPECT_GT(f.tokens, 30u);
}

// Keeping only Figure rows stops Blank and Note rows from breaking the run of labels that the
// search below looks for.
std::vector<std::string> tool_figure_labels(const std::vector<SummaryRow>& rows) {
    std::vector<std::string> labels;
    for (const SummaryRow& row : rows) {
        if (row.kind == SummaryRowKind::Figure) labels.push_back(row.label);
    }
    return labels;
}

TEST(ToolCallFigures, TheRowFollowsTheRepliesOnlyWhenThereAreCalls) {
    SummaryFigures f;
    f.stopped = 1;
    const std::vector<std::string> said = {"Messages",      "Yours",       "Replies",
                                           "Stopped early", "Code blocks", "Rough size"};
    std::vector<std::string> labels = tool_figure_labels(summary_rows(f));
    // std::search requires the labels to appear next to each other. With no calls, "Stopped early"
    // is followed directly by "Code blocks".
    EXPECT_TRUE(std::search(labels.begin(), labels.end(), said.begin(), said.end()) != labels.end());

    f.tool_calls = 12345;
    const std::vector<SummaryRow> rows = summary_rows(f);
    labels = tool_figure_labels(rows);
    const std::vector<std::string> with_calls = {"Messages",   "Yours",       "Replies",   "Stopped early",
                                                 "Tool calls", "Code blocks", "Rough size"};
    EXPECT_TRUE(std::search(labels.begin(), labels.end(), with_calls.begin(), with_calls.end()) != labels.end());
    const auto calls =
        std::find_if(rows.begin(), rows.end(), [](const SummaryRow& row) { return row.label == "Tool calls"; });
    ASSERT_NE(calls, rows.end());
    // Large counts are written with a comma between each group of thousands.
    EXPECT_EQ(calls->value, "12,345");
    EXPECT_EQ(calls->role, StyleRole::Normal);
}

}  // namespace
}  // namespace kelvo
