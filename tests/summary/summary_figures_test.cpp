// Counting the Summary figures from saved chats, with chats handed in by a fake loader.
#include <gtest/gtest.h>

#include <map>

#include "app/pages/summary/summary_rows.h"
#include "summary/summary_figures.h"

namespace kelvo {
namespace {

// Builds a chat with no messages. Its times are plain strings that the tests order as given.
Chat chat_at(const std::string& id, const std::string& created, const std::string& updated) {
    Chat chat;
    chat.id = id;
    chat.created = created;
    chat.updated = updated;
    return chat;
}

// The reply is stamped with the chat's updated time. Server and model may each be missing or
// empty, which covers the not-recorded tallies.
Message& reply(Chat& chat, std::string content, std::optional<std::string> server, std::optional<std::string> model) {
    Message& message = push(chat, Role::Assistant, std::move(content), chat.updated);
    message.server = std::move(server);
    message.model = std::move(model);
    return message;
}

// Loads from a map; ids it does not hold fail as an unreadable file would.
struct FakeChats {
    std::map<std::string, Chat> chats;
    // Incremented on every call, so a test can check how many chats the count tried to read.
    int loads = 0;

    // The loader captures this object, so the FakeChats must stay alive while count_summary runs.
    ChatLoader loader() {
        return [this](const std::string& id) -> Result<Chat> {
            ++loads;
            const auto found = chats.find(id);
            if (found == chats.end()) return fail("the file is not valid JSON");
            return found->second;
        };
    }
    // Keyed by id, so adding a second chat with the same id replaces the first.
    void add(Chat chat) { chats[chat.id] = std::move(chat); }
};

TEST(SummaryFigures, NoChatsGiveZerosAndNoDatesOrTallies) {
    FakeChats fake;
    const SummaryFigures f = count_summary(SummarySource{}, fake.loader());
    EXPECT_EQ(f.saved, 0u);
    EXPECT_EQ(f.counted, 0u);
    EXPECT_EQ(f.unreadable, 0u);
    EXPECT_FALSE(f.first_created);
    EXPECT_FALSE(f.latest_updated);
    // Summing the counts checks in a single assertion that every one of them is zero.
    EXPECT_EQ(f.messages + f.yours + f.replies + f.tokens + f.code_blocks + f.stopped, 0u);
    EXPECT_TRUE(f.by_server.empty());
    EXPECT_TRUE(f.by_model.empty());
}

TEST(SummaryFigures, TalliesNameServersAndModelsAndCountChatsOnce) {
    FakeChats fake;
    Chat first = chat_at("a", "2026-03-01T09:00:00", "2026-03-02T10:00:00");
    push(first, Role::User, "two words", first.updated);
    reply(first, "one", "srv1", "llama3");
    reply(first, "two", "srv1", "llama3");          // same model twice in one chat
    reply(first, "old", "gone", "qwen");            // a server deleted since
    reply(first, "bare", std::nullopt, std::nullopt);  // neither recorded
    reply(first, "blank", "", "");                  // recorded as empty
    fake.add(first);
    Chat second = chat_at("b", "2026-01-05T08:00:00", "2026-02-01T08:00:00");
    reply(second, "three", "srv1", "llama3");
    fake.add(second);

    SummarySource source;
    source.chat_ids = {"a", "b"};
    source.server_names = {{"srv1", "Home box"}};
    const SummaryFigures f = count_summary(source, fake.loader());

    // llama3 has three replies across two chats: two replies in "a" count as one chat, plus one in
    // "b". A missing model and an empty model both go under kNotRecorded, with 2 replies in 1
    // chat. Entries run from the most replies down.
    EXPECT_EQ(f.by_model, (std::vector<TallyEntry>{{"llama3", 3, 2}, {kNotRecorded, 2, 1}, {"qwen", 1, 1}}));
    // "srv1" is shown by its name from server_names. "gone" is not in that map, so its id is shown
    // as it stands.
    EXPECT_EQ(f.by_server, (std::vector<TallyEntry>{{"Home box", 3, 2}, {kNotRecorded, 2, 1}, {"gone", 1, 1}}));
    EXPECT_EQ(f.counted, 2u);
    // Chat "b" was created earlier than "a" even though it is listed second, so the earliest
    // created time is taken across all chats and not from the first one.
    EXPECT_EQ(f.first_created, "2026-01-05T08:00:00");
    EXPECT_EQ(f.latest_updated, "2026-03-02T10:00:00");
    EXPECT_EQ(f.replies, 6u);
    EXPECT_EQ(f.yours, 1u);
    EXPECT_EQ(f.your_words, 2u);
    // Messages are 7: the 6 replies plus the single user message, which holds 2 words.
    EXPECT_EQ(f.messages, 7u);
}

TEST(SummaryFigures, EqualTalliesAreOrderedByName) {
    FakeChats fake;
    Chat chat = chat_at("a", "t", "t");
    for (const char* model : {"zeta", "alpha", "mid", "mid"}) reply(chat, "x", "s", model);
    fake.add(chat);
    SummarySource source;
    source.chat_ids = {"a"};
    const SummaryFigures f = count_summary(source, fake.loader());
    // "mid" has 2 replies, so it leads. "alpha" and "zeta" tie at 1 and are ordered by name.
    EXPECT_EQ(f.by_model, (std::vector<TallyEntry>{{"mid", 2, 1}, {"alpha", 1, 1}, {"zeta", 1, 1}}));
}

TEST(SummaryFigures, MessagesAddWordsTokensBlocksAndStops) {
    FakeChats fake;
    Chat chat = chat_at("a", "t", "t");
    push(chat, Role::User, "123456789", "t");                       // 3 tokens, 1 word
    push(chat, Role::User, "", "t");                                // nothing but the message
    // The fences are "```sh", the "```" that closes it and "```py". That is three fences, making
    // one pair with one left open. Splitting on whitespace gives 5 reply words.
    reply(chat, "```sh\nls\n```\n```py\nopen", "s", "m").stopped = true;  // 3 fences: 1 block
    Message other;
    other.role = Role::Other;
    other.content = "``` ``` never counted";
    // A message with Role::Other is not counted as a message, and neither are its words, tokens or
    // fences.
    chat.messages.push_back(other);
    fake.add(chat);
    SummarySource source;
    source.chat_ids = {"a"};
    const SummaryFigures f = count_summary(source, fake.loader());
    EXPECT_EQ(f.messages, 3u);
    EXPECT_EQ(f.yours, 2u);
    EXPECT_EQ(f.your_words, 1u);
    EXPECT_EQ(f.replies, 1u);
    EXPECT_EQ(f.reply_words, 5u);
    EXPECT_EQ(f.stopped, 1u);
    EXPECT_EQ(f.code_blocks, 1u);
    // The empty user message adds nothing to the tokens. The content of the Other message is not
    // counted either.
    EXPECT_EQ(f.tokens, 3u + rough_tokens("```sh\nls\n```\n```py\nopen"));
}

TEST(SummaryFigures, PiecesOfTheCount) {
    struct Case {
        std::string text;
        std::uint64_t words, tokens, blocks;
    };
    // The expected tokens match one token per four characters, rounded up. For example, 9
    // characters give 3 tokens and 5 characters of "é" give 2. The block counts are the number of
    // fences halved and rounded down.
    const std::vector<Case> cases = {
        {"", 0, 0, 0},
        {"123456789", 1, 3, 0},
        {"abcd", 1, 1, 0},
        {"\u00e9\u00e9\u00e9\u00e9\u00e9", 1, 2, 0},         // characters, not bytes
        {"  two\twords\n", 2, 3, 0},
        {"a\u00a0b\u3000c", 3, 2, 0},                          // Unicode spaces part words
        {"```\ncode\n```", 3, 3, 1},
        {"```a``` ```b", 2, 3, 1},                               // three fences, one left open
        {"``` ``` ``` ```", 4, 4, 2},
        {"``````", 1, 2, 1},                                     // two fences back to back
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(word_count(c.text), c.words);
        EXPECT_EQ(rough_tokens(c.text), c.tokens);
        EXPECT_EQ(triple_backtick_pairs(c.text), c.blocks);
    }
}

TEST(SummaryFigures, ReadsOnlyTheNewestUpToTheLimitAndSaysSo) {
    FakeChats fake;
    SummarySource source;
    for (int i = 0; i < 2345; ++i) {
        const std::string id = "c" + std::to_string(i);
        source.chat_ids.push_back(id);
        fake.add(chat_at(id, "2026-01-01", "2026-01-02"));
    }
    const SummaryFigures f = count_summary(source, fake.loader());
    // Only 2000 of the 2345 ids are passed to the loader. "saved" still counts every id, and the
    // last row, after a blank row, reports the cut.
    EXPECT_EQ(fake.loads, 2000);
    EXPECT_EQ(f.saved, 2345u);
    EXPECT_EQ(f.counted, 2000u);
    EXPECT_EQ(f.unreadable, 0u);
    const std::vector<SummaryRow> rows = summary_rows(f);
    ASSERT_GE(rows.size(), 2u);
    EXPECT_EQ(rows[rows.size() - 2].kind, SummaryRowKind::Blank);
    EXPECT_EQ(rows.back().kind, SummaryRowKind::Note);
    EXPECT_EQ(rows.back().label, "Counted the newest 2000 of 2345 chats.");
}

TEST(SummaryFigures, FailedLoadsAddToTheFilesListedAsUnreadable) {
    FakeChats fake;
    fake.add(chat_at("ok", "2026-01-01T00:00:00", "2026-01-03T00:00:00"));
    SummarySource source;
    source.chat_ids = {"broken", "ok", "gone"};
    source.listed_unreadable = 4;
    const SummaryFigures f = count_summary(source, fake.loader());
    EXPECT_EQ(f.saved, 3u);
    EXPECT_EQ(f.counted, 1u);
    // The 4 files already listed as unreadable plus the 2 ids that fail to load give 6. "saved"
    // counts only the 3 listed ids.
    EXPECT_EQ(f.unreadable, 6u);
    // The only chat that loads supplies the dates.
    EXPECT_EQ(f.first_created, "2026-01-01T00:00:00");
}

}  // namespace
}  // namespace kelvo
