/*
 * Checks format_conversation, which turns a Chat, an optional ArrivingReply, the server list and
 * FormatOptions into FormattedLines. Each message gets a header with the speaker, server name and
 * time, then its body, then a blank line; assistant code blocks are numbered across the whole
 * chat. An arriving reply is appended after the messages with the numbering continued, or takes
 * the place of the message it replaces.
 */
#include <gtest/gtest.h>

#include "screens/formatted_text.h"
#include "app/pages/chat/conversation_lines.h"

namespace kelvo {
namespace {

using testing::describe;
using testing::plain;

// Builds the plain text of one code row: a two-column margin, one space of padding, the code, then
// spaces up to width minus one; for x at width 30 that is 3 + 1 + 28 characters.
std::string band(const std::string& code, int width = 30) {
    return "   " + code + std::string(static_cast<std::size_t>(width - 1 - static_cast<int>(code.size())), ' ');
}

Message message(Role role, std::string content, std::string time, std::optional<std::string> model = std::nullopt,
                std::optional<std::string> server = std::nullopt, bool stopped = false) {
    Message m;
    m.role = role;
    m.content = std::move(content);
    m.time = std::move(time);
    m.model = std::move(model);
    m.server = std::move(server);
    m.stopped = stopped;
    return m;
}

std::vector<Server> servers() {
    Server server;
    server.id = "ollama-local";
    server.name = "Ollama";
    return {server};
}

// The sample has a timed user message, an assistant reply with a model, a listed server and two
// code blocks, an empty Other message, a user message with an attached file and no clock time, and
// a stopped reply from a server missing from the list.
Chat sample_chat() {
    Chat chat;
    chat.messages = {
        message(Role::User, "hello", "2026-03-04T09:14:00"),
        message(Role::Assistant, "Here:\n```python\nprint(1)\n```\n```\nx\n```", "2026-03-04T09:15:00", "llama3",
                "ollama-local"),
        message(Role::Other, "", "2026-03-04T09:16:00"),
        message(Role::User, "Look:\n\n[File: a.txt]\n```\nfile text\n```", "2026-03-04"),
        message(Role::Assistant, "```sh\nls\n```", "", std::nullopt, "gone-server", true),
    };
    return chat;
}

TEST(ConversationLines, MessagesWithSpeakersTimesAndNumberedBlocks) {
    const std::vector<FormattedLine> lines =
        format_conversation(sample_chat(), nullptr, servers(), FormatOptions{30, true});
    // Times show hour and minute only, and a time without a clock part shows none. The empty Other
    // message adds no lines, the user's file block is headed file and is not numbered, and an
    // unknown server id is shown as it is, after the default Assistant speaker.
    EXPECT_EQ(plain(lines), (std::vector<std::string>{
                                "  You  09:14",
                                "  hello",
                                "",
                                "  llama3 · Ollama  09:15",
                                "  Here:",
                                "  code 1 · python",
                                band("print(1)"),
                                "  code 2",
                                band("x"),
                                "",
                                "  You",
                                "  Look:",
                                "",
                                "  [File: a.txt]",
                                "  file",
                                band("file text"),
                                "",
                                "  Assistant · gone-server  stopped",
                                "  code 3 · sh",
                                band("ls"),
                                "",
                            }));
    // The user's header is strong where assistant headers use the speaker style, and the stopped
    // mark is a warning.
    EXPECT_EQ(describe(lines[0]), "[strong]  You[dim]  09:14");
    EXPECT_EQ(describe(lines[3]), "[speaker]  llama3 · Ollama[dim]  09:15");
    EXPECT_EQ(describe(lines[17]), "[speaker]  Assistant · gone-server[warn]  stopped");

    const std::vector<FormattedLine> ascii =
        format_conversation(sample_chat(), nullptr, servers(), FormatOptions{30, false});
    // Without unicode, the separator dot becomes a hyphen.
    EXPECT_EQ(ascii[3].plain(), "  llama3 - Ollama  09:15");
    EXPECT_EQ(ascii[5].plain(), "  code 1 - python");
}

TEST(ConversationLines, AnArrivingReplyFollowsTheMessages) {
    struct Case {
        std::string name;
        std::string text;
        bool unicode;
        std::vector<std::string> lines;  // after the chat's own lines
    };
    // An empty reply shows a thinking line; otherwise the text ends in a dim cursor, ▌ with
    // unicode or _ without, which goes on a line of its own after a trailing newline. An open
    // fence numbers its block 4, after the chat's three.
    const std::vector<Case> cases = {
        {"nothing yet", "", true, {"[speaker]  llama3 · Ollama[dim]  replying", "[dim]  thinking…", ""}},
        {"nothing yet, ASCII", "", false, {"[speaker]  llama3 - Ollama[dim]  replying", "[dim]  thinking...", ""}},
        {"text so far",
         "Partial answer",
         true,
         {"[speaker]  llama3 · Ollama[dim]  replying", "[normal]  Partial answer[dim]▌", ""}},
        {"cursor on a line of its own",
         "Line\n",
         false,
         {"[speaker]  llama3 - Ollama[dim]  replying", "[normal]  Line", "[normal]  [dim]_", ""}},
        {"code numbering goes on",
         "```js\nx",
         true,
         {"[speaker]  llama3 · Ollama[dim]  replying", "[dim]  code 4 · js",
          "[normal]  [code]" + band("x").substr(2) + "[dim]▌", ""}},
    };
    // own counts the chat's lines without a reply, so the tail holds only what the reply adds.
    const std::size_t own = format_conversation(sample_chat(), nullptr, servers(), FormatOptions{30, true}).size();
    for (const Case& c : cases) {
        ArrivingReply reply;
        reply.model = "llama3";
        reply.server_name = "Ollama";
        reply.text = c.text;
        const std::vector<FormattedLine> lines =
            format_conversation(sample_chat(), &reply, servers(), FormatOptions{30, c.unicode});
        ASSERT_GE(lines.size(), own) << c.name;
        const std::vector<FormattedLine> tail(lines.begin() + static_cast<long>(own), lines.end());
        EXPECT_EQ(describe(tail), c.lines) << c.name;
    }
}

TEST(ConversationLines, ARegeneratedReplyHidesTheOneItReplaces) {
    Chat chat;
    chat.messages = {message(Role::User, "question", ""),
                     message(Role::Assistant, "old answer ```", "", "m1")};
    ArrivingReply reply;
    reply.model = "m2";
    reply.server_name = "S";
    reply.text = "new";
    // With replaces at 1, the old answer at that index is left out entirely, fence and all, and
    // the new reply follows the user's message in its place.
    reply.replaces = 1;
    EXPECT_EQ(plain(format_conversation(chat, &reply, {}, FormatOptions{30, true})),
              (std::vector<std::string>{"  You", "  question", "", "  m2 · S  replying", "  new▌", ""}));
}

}  // namespace
}  // namespace kelvo
