// The sample data of demo mode: the servers and what is known of them, the five chats with their
// times, and chats that a save and a read give back unchanged.
#include <gtest/gtest.h>

#include <algorithm>

#include "backend/demo_data.h"
#include "date/calendar.h"
#include "store/chat_file.h"
#include "store/code_blocks.h"
#include "store/interpreters.h"

namespace kelvo {
namespace {

// kNow is the fixed "now" that demo_chats dates everything back from; every timestamp expected in
// FiveChatsSetBackFromNow is an offset from it.
const std::string kNow = "2026-10-21T10:24:00";

TEST(DemoData, FourServersInOrder) {
    struct Expected {
        std::string id, name, url;
        ApiKind api;
        std::string model;
    };
    // Order matters: entry i is compared with data.servers[i]. The last server has an empty model,
    // and validate_server is still expected to accept it.
    const std::vector<Expected> expected = {
        {"ollama-local", "Ollama (this computer)", "http://127.0.0.1:11434", ApiKind::Ollama, "llama3.2:3b"},
        {"lm-studio", "LM Studio", "http://127.0.0.1:1234", ApiKind::OpenAI, "qwen2.5-coder-7b-instruct"},
        {"workstation", "Workstation (llama.cpp)", "http://192.168.1.20:8080", ApiKind::OpenAI, "mistral-7b-instruct"},
        {"old-laptop", "Old laptop (switched off)", "http://down.example:8000", ApiKind::OpenAI, ""},
    };
    const DataFile data = demo_data_file();
    ASSERT_EQ(data.servers.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        const Server& server = data.servers[i];
        SCOPED_TRACE(server.id);
        EXPECT_EQ(server.id, expected[i].id);
        EXPECT_EQ(server.name, expected[i].name);
        EXPECT_EQ(server.url, expected[i].url);
        EXPECT_EQ(server.api, expected[i].api);
        EXPECT_EQ(server.model, expected[i].model);
        // None of the demo servers carries an API key, and all of them keep TLS verification on.
        EXPECT_EQ(server.api_key, "");
        EXPECT_TRUE(server.verify_tls);
        // validate_server is called a second time only to print its error message when the check
        // fails.
        EXPECT_TRUE(validate_server(server).ok()) << validate_server(server).error();
    }
    // Only the switched-off server's address says so.
    for (const Server& server : data.servers) {
        // For every server, "down" appears in the url exactly when the id is old-laptop, so a
        // match on any other server fails, and so does its absence from old-laptop.
        EXPECT_EQ(server.url.find("down") != std::string::npos, server.id == "old-laptop") << server.url;
    }
}

// Apart from the servers, last_session and active_server, the demo file must carry exactly the
// settings of DataFile::defaults.
TEST(DemoData, DefaultsApartFromTheServersAndTheLastChat) {
    const DataFile data = demo_data_file();
    const DataFile defaults = DataFile::defaults();
    // last_session names the first demo chat's id, and active_server is the first server in the
    // list.
    EXPECT_EQ(data.last_session, std::optional<std::string>("demo-parse"));
    EXPECT_EQ(data.active_server, "ollama-local");
    EXPECT_EQ(data.system_prompt, defaults.system_prompt);
    EXPECT_EQ(data.temperature, defaults.temperature);
    EXPECT_EQ(data.top_p, defaults.top_p);
    EXPECT_EQ(data.max_tokens, defaults.max_tokens);
    EXPECT_EQ(data.memory_messages, defaults.memory_messages);
    EXPECT_EQ(data.timeout, defaults.timeout);
    EXPECT_EQ(data.stream, defaults.stream);

    // Nothing a read would repair or refuse.
    Result<DataFile> read = read_data_file(write_data_file(data));
    ASSERT_TRUE(read.ok()) << read.error();
    // repair_data_file runs before the comparisons below, so any change it made to those fields
    // would show up as a failure.
    repair_data_file(*read);
    ASSERT_EQ(read->servers.size(), 4u);
    for (std::size_t i = 0; i < 4; ++i) EXPECT_EQ(read->servers[i].id, data.servers[i].id);
    EXPECT_EQ(read->last_session, data.last_session);
    EXPECT_EQ(read->active_server, data.active_server);
}

// This is one row of expectations per demo chat. messages is an exact count, and created, first
// and last use the same timestamp format as kNow.
struct ExpectedChat {
    std::string id;
    std::string title;  // empty: any
    std::string server;
    std::string model;
    std::size_t messages;
    std::string created;
    std::string first;
    std::string last;
};

// The times are fixed offsets back from kNow. For example, demo-parse is created 14 minutes before
// 10:24 (10:10), its first message comes 12 minutes before (10:12) and its last 6 minutes before
// (10:18). demo-letter's last message is exactly six days back.
TEST(DemoData, FiveChatsSetBackFromNow) {
    const std::vector<ExpectedChat> expected = {
        {"demo-parse", "", "lm-studio", "qwen2.5-coder-7b-instruct", 4, "2026-10-21T10:10:00",
         "2026-10-21T10:12:00", "2026-10-21T10:18:00"},
        {"demo-summary", "Summary of the quarterly notes", "ollama-local", "llama3.2:3b", 2,
         "2026-10-21T08:45:00", "2026-10-21T08:47:00", "2026-10-21T08:49:00"},
        {"demo-recipe", "Dinner ideas for four", "workstation", "mistral-7b-instruct", 2, "2026-10-20T08:20:00",
         "2026-10-20T08:22:00", "2026-10-20T08:24:00"},
        {"demo-shell", "Find the biggest files", "ollama-local", "qwen2.5:14b", 2, "2026-10-19T06:20:00",
         "2026-10-19T06:22:00", "2026-10-19T06:24:00"},
        {"demo-letter", "Letter to the landlord", "ollama-local", "gemma2:9b", 2, "2026-10-15T10:20:00",
         "2026-10-15T10:22:00", "2026-10-15T10:24:00"},
    };
    const std::vector<Chat> chats = demo_chats(kNow);
    ASSERT_EQ(chats.size(), expected.size());
    for (std::size_t i = 0; i < chats.size(); ++i) {
        const Chat& chat = chats[i];
        const ExpectedChat& want = expected[i];
        SCOPED_TRACE(want.id);
        EXPECT_EQ(chat.id, want.id);
        // The parse chat's title is not pinned here. The end of the test only requires it to be
        // non-empty and different from kNewChatTitle.
        if (!want.title.empty()) {
            EXPECT_EQ(chat.title, want.title);
        }
        EXPECT_EQ(chat.server, std::optional<std::string>(want.server));
        EXPECT_EQ(chat.model, std::optional<std::string>(want.model));
        EXPECT_EQ(chat.system_prompt, std::nullopt);
        ASSERT_EQ(chat.messages.size(), want.messages);
        EXPECT_EQ(chat.created, want.created);
        EXPECT_EQ(chat.messages.front().time, want.first);
        EXPECT_EQ(chat.messages.back().time, want.last);
        // updated must equal the time of the chat's last message.
        EXPECT_EQ(chat.updated, want.last);
        for (std::size_t m = 0; m < chat.messages.size(); ++m) {
            const Message& message = chat.messages[m];
            SCOPED_TRACE(m);
            EXPECT_FALSE(message.content.empty());
            EXPECT_FALSE(message.stopped);
            if (m > 0) {
                // Neighbouring messages must be 120 apart. For demo-parse, that gives three gaps
                // between 10:12 and 10:18, which is six minutes, so the difference is counted in
                // seconds. Dereferencing requires that every demo time parses.
                const auto gap = *parse_timestamp(message.time) - *parse_timestamp(chat.messages[m - 1].time);
                EXPECT_EQ(gap, 120);
            }
            // Even indexes must be user messages without a server or model. Odd indexes are
            // replies tagged with the chat's server and model, so every chat starts with the user
            // and alternates.
            if (m % 2 == 0) {
                EXPECT_EQ(message.role, Role::User);
                EXPECT_EQ(message.server, std::nullopt);
                EXPECT_EQ(message.model, std::nullopt);
            } else {
                EXPECT_EQ(message.role, Role::Assistant);
                EXPECT_EQ(message.server, std::optional<std::string>(want.server));
                EXPECT_EQ(message.model, std::optional<std::string>(want.model));
            }
        }
    }
    const std::string& parse_title = chats[0].title;
    EXPECT_FALSE(parse_title.empty());
    EXPECT_NE(parse_title, kNewChatTitle);
}

// The same offsets must carry across a month and a year boundary. From 00:03 on 2027-01-01, the
// parse chat's last message (6 minutes back) lands at 23:57 on Dec 31, its creation (14 minutes
// back) at 23:49, and demo-letter's last message (six days back) at 2026-12-26T00:03.
TEST(DemoData, TimesFollowNowAcrossAMonthAndAYear) {
    const std::vector<Chat> chats = demo_chats("2027-01-01T00:03:00");
    EXPECT_EQ(chats[0].messages.back().time, "2026-12-31T23:57:00");
    EXPECT_EQ(chats[0].created, "2026-12-31T23:49:00");
    EXPECT_EQ(chats[4].messages.back().time, "2026-12-26T00:03:00");
}

// Whatever the user has installed: the first chat's blocks are there to be read and saved, the
// shell one-liner is the one that could run.
TEST(DemoData, CodeBlocksTheRunnerCannotRunExceptTheShellOne) {
    const std::vector<Chat> chats = demo_chats(kNow);
    // everything_installed answers yes for any program, so a failure to choose an interpreter
    // below comes from the block's language alone.
    const ProgramFound everything_installed = [](const std::string&) { return true; };
    const Chat& parse = chats[0];
    const std::vector<CodeBlock> parse_blocks = chat_code_blocks(parse);
    ASSERT_EQ(parse_blocks.size(), 2u);
    for (std::size_t i = 0; i < parse_blocks.size(); ++i) {
        SCOPED_TRACE(parse_blocks[i].language);
        // With i equal to 0 and 1, the blocks must sit in messages 1 and 3, which are the two
        // replies of the four-message chat.
        EXPECT_EQ(parse_blocks[i].message, 2 * i + 1);  // one in each reply
        EXPECT_FALSE(parse_blocks[i].language.empty());
        // Each parse block names a language, yet no interpreter is chosen for it even with every
        // program installed.
        EXPECT_FALSE(choose_interpreter(parse_blocks[i].language, everything_installed).has_value());
    }
    const std::vector<CodeBlock> shell_blocks = chat_code_blocks(chats[3]);
    ASSERT_EQ(shell_blocks.size(), 1u);
    EXPECT_EQ(shell_blocks[0].language, "sh");
    EXPECT_TRUE(choose_interpreter(shell_blocks[0].language, everything_installed).has_value());
    // Chats 1, 2 and 4 must hold no code block at all.
    for (const std::size_t other : {1u, 2u, 4u}) EXPECT_TRUE(chat_code_blocks(chats[other]).empty()) << other;

    EXPECT_NE(parse.messages[2].content.find("equals sign"), std::string::npos);
    // The reply ends, after its block, by telling the user to press c to save or run it.
    const std::string& last = parse.messages[3].content;
    // The search starts at the last ``` fence, so the hint has to come after the final block
    // rather than inside it.
    const std::size_t press = last.find("Press c in Kelvo", last.rfind("```"));
    ASSERT_NE(press, std::string::npos) << last;
    const std::string ending = last.substr(press);
    // Everything from the hint to the end must be a single line that mentions save and run and
    // ends with a period.
    EXPECT_EQ(ending.find('\n'), std::string::npos) << ending;
    EXPECT_NE(ending.find("save"), std::string::npos) << ending;
    EXPECT_NE(ending.find("run"), std::string::npos) << ending;
    EXPECT_EQ(ending.back(), '.') << ending;

    EXPECT_NE(chats[1].messages[0].content.find("five bullet points"), std::string::npos);
    const std::string& bullets = chats[1].messages[1].content;
    std::size_t bullet_count = 0;
    // This counts each "- " that follows a newline. A bullet on the reply's very first line would
    // have no newline before it and would not be counted.
    for (std::size_t at = bullets.find("\n- "); at != std::string::npos; at = bullets.find("\n- ", at + 1)) {
        ++bullet_count;
    }
    EXPECT_EQ(bullet_count, 5u);
}

// Compares each chat field and each message's role, content, time, model, server and stopped flag.
// The ASSERT on the message count returns from this helper, so the loop never indexes past the
// shorter list.
void expect_same_chat(const Chat& read, const Chat& chat) {
    EXPECT_EQ(read.id, chat.id);
    EXPECT_EQ(read.title, chat.title);
    EXPECT_EQ(read.created, chat.created);
    EXPECT_EQ(read.updated, chat.updated);
    EXPECT_EQ(read.system_prompt, chat.system_prompt);
    EXPECT_EQ(read.server, chat.server);
    EXPECT_EQ(read.model, chat.model);
    ASSERT_EQ(read.messages.size(), chat.messages.size());
    for (std::size_t i = 0; i < chat.messages.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(read.messages[i].role, chat.messages[i].role);
        EXPECT_EQ(read.messages[i].content, chat.messages[i].content);
        EXPECT_EQ(read.messages[i].time, chat.messages[i].time);
        EXPECT_EQ(read.messages[i].model, chat.messages[i].model);
        EXPECT_EQ(read.messages[i].server, chat.messages[i].server);
        EXPECT_EQ(read.messages[i].stopped, chat.messages[i].stopped);
    }
}

// Each demo chat is written, read back and written again. The read must match the original, and
// the second text must be byte for byte the first, so the written form is a fixed point.
TEST(DemoData, EveryChatSurvivesASaveAndARead) {
    for (const Chat& chat : demo_chats(kNow)) {
        SCOPED_TRACE(chat.id);
        const std::string text = write_chat(chat);
        ChatReadOptions options;
        // The chat id becomes the file stem, and default_time differs from every demo time, so a
        // time filled in from it instead of from the text would fail the comparison.
        options.file_stem = chat.id;
        options.default_time = "2000-01-01T00:00:00";
        Result<Chat> read = read_chat(text, options);
        ASSERT_TRUE(read.ok()) << read.error();
        expect_same_chat(*read, chat);
        EXPECT_EQ(write_chat(*read), text);
    }
}

}  // namespace
}  // namespace kelvo
