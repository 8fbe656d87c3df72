// Thoughts in the conversation: folded to one line or drawn dim before the answer, their code not
// numbered, and a reply that is still thinking shown as such whichever way its pieces were cut.
#include <gtest/gtest.h>

#include "screens/formatted_text.h"
#include "app/pages/chat/cached_conversation.h"
#include "app/pages/chat/conversation_lines.h"
#include "store/code_blocks.h"

namespace kelvo {
namespace {

using testing::describe;
using testing::plain;

ArrivingReply thinking_reply(std::string text, std::string thinking = "") {
    ArrivingReply reply;
    reply.job_number = 3;
    reply.model = "qwen3";
    reply.server_name = "Lab";
    reply.text = std::move(text);
    reply.thinking = std::move(thinking);
    return reply;
}

Chat asked() {
    Chat chat = new_chat("2026-10-21T10:24:00");
    push(chat, Role::User, "Q", "2026-10-21T10:24:00");
    return chat;
}

// The text of a reply with a thoughts block, cut at every byte as pieces might be: until the
// answer begins it is thinking, with the newest thought and never a piece of a tag; then the
// thoughts fold and the answer follows; a cache kept from frame to frame agrees at every step.
TEST(ThoughtsLines, ABlockSplitAnywhereShowsThinkingUntilTheAnswerBegins) {
    const std::string text = "<think>\nFirst idea.\n```\ncode\n```\nSecond idea.\n</think>\n\nThe answer.\n```sh\nls\n```";
    const std::size_t answer_at = text.find("The");
    const Chat chat = asked();
    for (const bool show : {false, true}) {
        FormatOptions options{40, true};
        options.show_thoughts = show;
        options.reply_seconds = 12;
        ConversationCache cache;
        for (std::size_t cut = 1; cut <= text.size(); ++cut) {
            SCOPED_TRACE("cut at " + std::to_string(cut) + (show ? ", unfolded" : ", folded"));
            const ArrivingReply reply = thinking_reply(text.substr(0, cut));
            const std::vector<FormattedLine> full = format_conversation(chat, &reply, {}, options);
            EXPECT_EQ(describe(update_conversation_cache(cache, chat, &reply, {}, options)), describe(full));
            const std::vector<std::string> lines = plain(full);
            const std::string& progress = lines[lines.size() - 2];
            if (cut <= answer_at) {
                EXPECT_EQ(progress.rfind("  thinking\u2026 12s", 0), 0u) << progress;
                EXPECT_EQ(progress.find('<'), std::string::npos) << progress;
                EXPECT_EQ(describe(full.back()), "");
            } else {
                const auto fold = std::find(lines.begin(), lines.end(), "  thought for 5 lines");
                ASSERT_NE(fold, lines.end());
                EXPECT_EQ(std::find(lines.begin(), lines.end(), "  First idea.") != lines.end(), show);
                EXPECT_EQ(lines[lines.size() - 2 - (cut == text.size() ? 1 : 0)].find("think>"), std::string::npos);
            }
            if (HasFailure()) return;
        }
        // Thoughts are unnumbered; the answer's block is the chat's first.
        const ArrivingReply whole = thinking_reply(text);
        const std::vector<std::string> lines = plain(format_conversation(chat, &whole, {}, options));
        EXPECT_NE(std::find(lines.begin(), lines.end(), "  code 1 \u00B7 sh"), lines.end());
        EXPECT_EQ(std::find(lines.begin(), lines.end(), "  code 2 \u00B7 sh"), lines.end());
    }
}

TEST(ThoughtsLines, ThinkingLineShowsTheNewestThoughtCutToTheWidth) {
    struct Case {
        std::string text;
        std::string thinking;
        std::string line;
    };
    const std::vector<Case> cases = {
        {"", "", "[dim]  thinking\u2026"},  // nothing yet: as without reasoning
        {"", "Let me see.\nThe user wants a poem\n", "[dim]  thinking\u2026 7s  The user wants a po\u2026"},
        {"", "A very long thought that goes on and on", "[dim]  thinking\u2026 7s  A very long thought\u2026"},
        {"\n\n", "Apart.", "[dim]  thinking\u2026 7s  Apart."},
        {"<think>\n", "", "[dim]  thinking\u2026 7s"},
        {"<think>inside", "apart", "[dim]  thinking\u2026 7s  inside"},
    };
    for (const Case& c : cases) {
        FormatOptions options{36, true};
        options.reply_seconds = 7;
        const ArrivingReply reply = thinking_reply(c.text, c.thinking);
        const std::vector<FormattedLine> lines = format_conversation(asked(), &reply, {}, options);
        EXPECT_EQ(describe(lines[lines.size() - 2]), c.line) << c.text << "|" << c.thinking;
    }
}

TEST(ThoughtsLines, AStoredReplyFoldsItsThoughtsAndDrawsThemDim) {
    Chat chat = asked();
    Message& reply = push(chat, Role::Assistant, "<think>step\n```py\nx = 1\n```</think>Done.\n```py\ny = 2\n```",
                          "2026-10-21T10:25:00");
    reply.thinking = "apart";
    push(chat, Role::Assistant, "<think>\n\n</think>\n\nNo thoughts.", "2026-10-21T10:26:00");

    FormatOptions options{40, true};
    std::vector<std::string> folded = describe(format_conversation(chat, nullptr, {}, options));
    EXPECT_EQ(std::vector<std::string>(folded.begin() + 4, folded.begin() + 8),
              (std::vector<std::string>{"[dim]  thought for 6 lines", "[normal]  Done.", "[dim]  code 1 \u00B7 py",
                                        "[normal]  [code] y = 2" + std::string(34, ' ')}));
    // An empty block is no thoughts at all.
    EXPECT_EQ(folded[10], "[normal]  No thoughts.");

    options.show_thoughts = true;
    const std::vector<std::string> unfolded = describe(format_conversation(chat, nullptr, {}, options));
    EXPECT_EQ(std::vector<std::string>(unfolded.begin() + 4, unfolded.begin() + 12),
              (std::vector<std::string>{"[dim]  thought for 6 lines", "[dim]  apart", "", "[dim]  step", "[dim]  py",
                                        "[dim]  [dim] x = 1" + std::string(34, ' '), "", "[normal]  Done."}));

    const std::vector<CodeBlock> blocks = chat_code_blocks(chat);
    ASSERT_EQ(blocks.size(), 1u);
    EXPECT_EQ(blocks[0].code, "y = 2");
}

}  // namespace
}  // namespace kelvo
