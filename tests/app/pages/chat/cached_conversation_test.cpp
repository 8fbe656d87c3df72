/*
 * Checks that the incremental conversation cache always gives the same lines as a full format.
 * expect_full_format runs update_conversation_cache on a cache the caller keeps, then
 * format_conversation from scratch, and compares the two. The tests feed it fresh caches, a reply
 * growing one byte at a time, a reply arriving in two pieces cut at every position, and one cache
 * kept through a sequence of chat edits. Where messages change in place or are cleared, the steps
 * call invalidate() before the next update. Two further tests read the cache's reply bookkeeping
 * and its valid flag directly.
 */
#include <gtest/gtest.h>

#include <functional>

#include "screens/formatted_text.h"
#include "app/pages/chat/cached_conversation.h"
#include "app/pages/chat/conversation_lines.h"

namespace kelvo {
namespace {

using testing::describe;

// Every message gets the same fixed time, so time text never differs between the cached and the
// full format. Model and server stay empty unless given.
Message message(Role role, std::string content, std::optional<std::string> model = std::nullopt,
                std::optional<std::string> server = std::nullopt) {
    Message m;
    m.role = role;
    m.content = std::move(content);
    m.time = "2026-03-04T09:15:00";
    m.model = std::move(model);
    m.server = std::move(server);
    return m;
}

// The first server's id "local" is the one arriving() names, and "far" is named by the regenerated
// message below. No server has the id "gone", so a message naming it points at a server that is
// not configured.
std::vector<Server> two_servers() {
    Server local;
    local.id = "local";
    local.name = "Ollama";
    Server far;
    far.id = "far";
    far.name = "Far away";
    return {local, far};
}

// Everything the Markdown subset knows, a table, code blocks fenced in every way, carriage returns,
// wide characters, and a block still open at the end.
const std::string kRichReply =
    "# Plan\r\n"
    "Some **bold** text with `inline code` and a lone * star, \xC3\xBCn\xC3\xAF \xE2\x86\x92 "
    "\xE6\x97\xA5\xE6\x9C\xAC wide.\n"
    "\n"
    "- item one\n"
    "  - nested item with a long line that will wrap around the width for sure\n"
    "1. first\n"
    "12) second\n"
    "> a quote line that is long enough to wrap at the narrow width\n"
    "| a | b |\n"
    "|---|---|\n"
    "| 1 | 2 | a long cell that runs past the width of the view |\n"
    "---\n"
    "```python\n"
    "def f(x):\n"
    "\treturn x * 2  # a comment long enough to be cut into pieces\n"
    "```\n"
    "Text after.\n"
    "~~~\n"
    "tilde block with ``` inside\n"
    "~~~~\n"
    "````\n"
    "four backticks\n"
    "```\n"
    "still open\n"
    "````\n"
    "  ```sh\n"
    "  indented fence\n"
    "  ```   \n"
    "line with CR\r\r\n"
    "```text\r\n"
    "\r\n"
    "```\r\n"
    "a paragraph\n"
    "```js\n"
    "console.log(1)\n";

// Covers each role, including an empty Role::Other message. It includes a user message with an
// attached file's fenced block, an assistant message with two fenced blocks and a quote plus a
// model and server, and a user message with table and list lines.
Chat earlier_messages() {
    Chat chat;
    chat.messages = {
        message(Role::User, "Show me\n\n[File: a.txt]\n```\n1\n2\n3\n4\n5\n6\n7\n8\n9\n10\n11\n```"),
        message(Role::Assistant, "Two blocks:\n```c\nint x;\n```\n> quoted\n```\ny\n```", "llama3", "local"),
        message(Role::Other, ""),
        message(Role::User, "| a | b |\n- one\n- two\n3. three"),
    };
    return chat;
}

// Job 7 unless given; the model, server name and id match the first server of two_servers().
ArrivingReply arriving(std::string text, std::uint64_t job = 7) {
    ArrivingReply reply;
    reply.job_number = job;
    reply.model = "llama3";
    reply.server_name = "Ollama";
    reply.server_id = "local";
    reply.text = std::move(text);
    return reply;
}

// The cache's lines must be exactly those of a full format; on a difference the lines are shown
// with their roles.
void expect_full_format(ConversationCache& cache, const Chat& chat, const ArrivingReply* reply,
                        const std::vector<Server>& servers, const FormatOptions& options) {
    // update_conversation_cache returns a reference into the cache, so the result is compared
    // before the cache is touched again.
    const std::vector<FormattedLine>& cached = update_conversation_cache(cache, chat, reply, servers, options);
    const std::vector<FormattedLine> full = format_conversation(chat, reply, servers, options);
    // describe() is only called on a mismatch, so the failure shows each line with its role
    // instead of an unreadable struct comparison.
    if (cached != full) {
        EXPECT_EQ(describe(cached), describe(full));
    }
}

// Three widths, 30, 20 and 57, each paired with a flag; the narrow width forces wrapping in long
// list, quote and table lines.
const FormatOptions kOptionSets[] = {{30, true}, {20, false}, {57, true}};

// Each case runs under all three option sets with a new cache, so the first update has no earlier
// state to reuse.
TEST(CachedConversation, FreshCacheFormatsLikeTheWholeConversation) {
    struct Case {
        const char* name;
        std::function<void(Chat&, std::optional<ArrivingReply>&)> make;
    };
    const std::vector<Case> cases = {
        {"no messages", [](Chat&, std::optional<ArrivingReply>&) {}},
        {"messages of every kind", [](Chat& chat, std::optional<ArrivingReply>&) { chat = earlier_messages(); }},
        {"a reply thinking",
         [](Chat& chat, std::optional<ArrivingReply>& reply) {
             chat = earlier_messages();
             reply = arriving("");
         }},
        {"a reply with everything",
         [](Chat& chat, std::optional<ArrivingReply>& reply) {
             chat = earlier_messages();
             reply = arriving(kRichReply);
         }},
        {"a reply ending in an empty line",
         [](Chat& chat, std::optional<ArrivingReply>& reply) {
             chat = earlier_messages();
             reply = arriving("done\n");
         }},
        {"a regenerated reply hides the one it replaces",
         [](Chat& chat, std::optional<ArrivingReply>& reply) {
             chat = earlier_messages();
             chat.messages.push_back(message(Role::Assistant, "old\n```\nz\n```", "m", "far"));
             reply = arriving("```\nnew\n```");
             reply->regenerate = true;
             // replaces holds the index of the last message, the assistant answer just pushed, so
             // the full format hides that one.
             reply->replaces = chat.messages.size() - 1;
         }},
        {"a reply naming a server no longer configured",
         [](Chat& chat, std::optional<ArrivingReply>&) {
             chat.messages.push_back(message(Role::Assistant, "x", std::nullopt, "gone"));
             // No earlier messages here, only one stopped assistant message whose server is not in
             // the list.
             chat.messages.back().stopped = true;
         }},
    };
    for (const Case& c : cases) {
        for (const FormatOptions& options : kOptionSets) {
            SCOPED_TRACE(std::string(c.name) + ", width " + std::to_string(options.width));
            Chat chat;
            std::optional<ArrivingReply> reply;
            c.make(chat, reply);
            ConversationCache cache;
            expect_full_format(cache, chat, reply ? &*reply : nullptr, two_servers(), options);
        }
    }
}

// The reply grows a byte at a time, so every cut position is a frame: each frame the cache holds
// exactly what a full format gives.
TEST(CachedConversation, ReplyGrowingByteByByteMatchesAFullFormat) {
    // One cache per option set lives through all cuts, so each frame builds on whatever the
    // previous frame left. The test returns at the first failure rather than repeating it for
    // every later cut.
    const Chat chat = earlier_messages();
    for (const FormatOptions& options : kOptionSets) {
        SCOPED_TRACE("width " + std::to_string(options.width));
        ConversationCache cache;
        for (std::size_t cut = 0; cut <= kRichReply.size(); ++cut) {
            SCOPED_TRACE("cut at " + std::to_string(cut));
            const ArrivingReply reply = arriving(kRichReply.substr(0, cut));
            expect_full_format(cache, chat, &reply, two_servers(), options);
            if (HasFailure()) return;
        }
    }
}

// The reply arrives in two pieces cut at every position: whatever state the first piece left,
// the second frame is right.
TEST(CachedConversation, ReplyArrivingInTwoPiecesMatchesAFullFormat) {
    const Chat chat = earlier_messages();
    const FormatOptions options{30, true};
    const ArrivingReply whole = arriving(kRichReply);
    for (std::size_t cut = 0; cut <= kRichReply.size(); ++cut) {
        SCOPED_TRACE("cut at " + std::to_string(cut));
        // A new cache for each cut: the first update leaves state from a partial reply, and the
        // second must still match the whole reply.
        ConversationCache cache;
        const ArrivingReply first = arriving(kRichReply.substr(0, cut));
        update_conversation_cache(cache, chat, &first, two_servers(), options);
        expect_full_format(cache, chat, &whole, two_servers(), options);
        if (HasFailure()) return;
    }
}

TEST(CachedConversation, FinishedLinesOfTheReplyAreKeptAndAnOpenBlockIsNot) {
    const Chat chat = earlier_messages();
    ConversationCache cache;
    const std::string start = "para one\n```py\nx = 1\n";
    ArrivingReply reply = arriving(start);
    update_conversation_cache(cache, chat, &reply, two_servers(), FormatOptions{30, true});
    // The fenced block is still open, so only the finished first line, the 9 bytes of "para
    // one\n", counts as kept.
    EXPECT_EQ(cache.reply.kept, std::string("para one\n").size());

    reply.text += "```\nafter";
    update_conversation_cache(cache, chat, &reply, two_servers(), FormatOptions{30, true});
    // Closing the block with "```\n" adds 4 finished bytes; "after" has no newline yet, so it is
    // not kept.
    EXPECT_EQ(cache.reply.kept, start.size() + 4);
    // next_block must stand one past the number given to the reply's block, so later blocks keep
    // their numbers.
    EXPECT_EQ(cache.reply.next_block, 4);  // the reply's block took number 3
}

// One cache lives through a session of changes; after each it holds what a full format gives.
TEST(CachedConversation, FollowsChangesToTheChat) {
    // All state persists across steps, so each step tests the cache against what the previous
    // steps left.
    struct State {
        Chat chat = earlier_messages();
        std::optional<ArrivingReply> reply;
        std::vector<Server> servers = two_servers();
        FormatOptions options{30, true};
        ConversationCache cache;
    };
    struct Step {
        const char* name;
        std::function<void(State&)> change;
    };
    // Edits in place, the finished reply and clearing call invalidate(); appending a message and
    // deleting one from the middle do not, so the cache must notice those changes by itself.
    const std::vector<Step> steps = {
        {"nothing changed", [](State&) {}},
        {"a message added",
         [](State& s) { s.chat.messages.push_back(message(Role::User, "another\n```\ncode\n```")); }},
        {"a reply starts", [](State& s) { s.reply = arriving(""); }},
        {"its first text", [](State& s) { s.reply->text = "Sure:\n```sh\nls"; }},
        {"more text", [](State& s) { s.reply->text += "\n```\n- done\n"; }},
        {"the reply ends as a message",
         [](State& s) {
             s.chat.messages.push_back(message(Role::Assistant, s.reply->text, s.reply->model, s.reply->server_id));
             s.reply.reset();
             // The reply's text moves into a new message with the same model and server id, then
             // the reply is gone.
             s.cache.invalidate();
         }},
        {"a message edited in place",
         [](State& s) {
             s.chat.messages[1].content = "Now with three blocks:\n```\na\n```\n```\nb\n```\n```\nc\n```";
             s.cache.invalidate();
         }},
        {"a message deleted from the middle", [](State& s) { s.chat.messages.erase(s.chat.messages.begin() + 1); }},
        {"a regenerated reply hides the last answer",
         [](State& s) {
             s.reply = arriving("", 8);
             s.reply->regenerate = true;
             // The new reply, job 8, hides the last message of the chat as it now stands.
             s.reply->replaces = s.chat.messages.size() - 1;
         }},
        {"the regenerated reply's text", [](State& s) { s.reply->text = "```\nnew block\n```\nand text"; }},
        {"the width changes", [](State& s) { s.options.width = 45; }},
        {"the glyphs change", [](State& s) { s.options.unicode = false; }},
        {"a server is renamed", [](State& s) { s.servers[0].name = "Renamed"; }},
        {"a different reply with other text",
         [](State& s) {
             // A different job number with unrelated text, so nothing kept from job 8 may be
             // reused.
             s.reply = arriving("other\ntext", 9);
         }},
        {"the reply stops with nothing kept", [](State& s) { s.reply.reset(); }},
        {"the chat is cleared",
         [](State& s) {
             s.chat.messages.clear();
             s.cache.invalidate();
         }},
    };
    State state;
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        step.change(state);
        expect_full_format(state.cache, state.chat, state.reply ? &*state.reply : nullptr, state.servers,
                           state.options);
    }
}

// While a reply is arriving the cache is not marked valid; an update with no reply marks it valid.
TEST(CachedConversation, ValidOnlyWithoutAReply) {
    const Chat chat = earlier_messages();
    ConversationCache cache;
    const ArrivingReply reply = arriving("text");
    update_conversation_cache(cache, chat, &reply, two_servers(), FormatOptions{30, true});
    EXPECT_FALSE(cache.valid);
    update_conversation_cache(cache, chat, nullptr, two_servers(), FormatOptions{30, true});
    EXPECT_TRUE(cache.valid);
}

}  // namespace
}  // namespace kelvo
