// Finding a text in chats: matching without regard to case, the quick look at a file's bytes
// (which may say "maybe" wrongly, never "no" wrongly), and the snippet shown for a match.
#include "store/chat_search.h"

#include <gtest/gtest.h>

#include "store/chat_file.h"

namespace kelvo {
namespace {

struct MatchCase {
    const char* text;
    const char* query;
    std::optional<std::pair<std::size_t, std::size_t>> found;  // start and length in the text
};

TEST(ChatSearch, FindsTheFirstMatchIgnoringCaseInPlacesOfTheTextItself) {
    const std::vector<MatchCase> cases = {
        {"Hello World", "world", std::pair<std::size_t, std::size_t>{6, 5}},
        {"Hello World", "  WORLD ", std::pair<std::size_t, std::size_t>{6, 5}},  // the query is trimmed
        {"Hello World", "worlds", std::nullopt},
        {"a.b*c", ".b*", std::pair<std::size_t, std::size_t>{1, 3}},  // taken literally
        {"Grüße aus KÖLN", "köln", std::pair<std::size_t, std::size_t>{12, 5}},
        {"ÉCOLE", "école", std::pair<std::size_t, std::size_t>{0, 6}},
        // The Kelvin sign lowers to k and capital I with a dot to i: three and two bytes in the
        // text for one in the query, so places are mapped back.
        {"273 \u212Aelvin", "kelvin", std::pair<std::size_t, std::size_t>{4, 8}},
        {"\u0130stanbul and more", "istanbul", std::pair<std::size_t, std::size_t>{0, 9}},
        {"x \u0130stanbul", "STANBUL", std::pair<std::size_t, std::size_t>{4, 7}},
        {"Ⱥb then ⱥB", "ⱥb", std::pair<std::size_t, std::size_t>{0, 3}},  // U+023A lowers to a longer U+2C65
        {"", "x", std::nullopt},
        {"text", "", std::nullopt},
    };
    for (const MatchCase& c : cases) {
        const std::optional<TextMatch> match = find_ignoring_case(c.text, make_search_needle(c.query));
        ASSERT_EQ(match.has_value(), c.found.has_value()) << c.text << " / " << c.query;
        if (match) {
            EXPECT_EQ(match->start, c.found->first) << c.text << " / " << c.query;
            EXPECT_EQ(match->length, c.found->second) << c.text << " / " << c.query;
        }
    }
}

Chat searched_chat(const std::string& user_text, const std::string& reply_text) {
    Chat chat = new_chat("2026-10-20T09:00:00");
    chat.id = "c1";
    chat.title = "Notes";
    push(chat, Role::User, user_text, "2026-10-20T09:00:00");
    Message& reply = push(chat, Role::Assistant, reply_text, "2026-10-20T09:01:00");
    reply.model = "llama3";
    return chat;
}

TEST(ChatSearch, TheQuickLookAtAFileNeverMissesAMessageThatMatches) {
    // Texts and queries that a JSON file writes differently from the text: quotes, backslashes,
    // controls, slashes, characters that lower to ASCII, non-ASCII.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"say \"hi\" now", "\"hi\""},    {"C:\\temp\\x", "\\temp"},       {"a/b/c", "b/c"},
        {"tab\there", "tab"},            {"line one\nline two", "two"},   {"\u212A is kelvin", "k is"},
        {"Straße", "STRASSE"},           {"Straße", "straße"},            {"\u0130f", "if"},
        {"emoji 👍 here", "👍 HERE"},     {"plain words", "WORDS"},
    };
    for (const auto& [text, query] : cases) {
        const Chat chat = searched_chat(text, "reply");
        const SearchNeedle needle = make_search_needle(query);
        std::vector<ChatSearchHit> hits;
        const bool matches = search_chat(chat, needle, hits) > 0;
        if (matches) {
            EXPECT_TRUE(chat_file_may_match(write_chat(chat), needle)) << text << " / " << query;
        }
    }
    // A file written by hand with escapes for plain letters is still read.
    const std::string escaped =
        R"({"id":"c1","title":"t","created":"2026-10-20T09:00:00","updated":"2026-10-20T09:00:00",)"
        R"("messages":[{"role":"user","content":"\u0048ello","time":"2026-10-20T09:00:00"}]})";
    const SearchNeedle hello = make_search_needle("hello");
    EXPECT_TRUE(chat_file_may_match(escaped, hello));
    Result<Chat> read = read_chat(escaped, ChatReadOptions{"c1", false, "2026-10-20T09:00:00"});
    ASSERT_TRUE(read) << read.error();
    std::vector<ChatSearchHit> hits;
    EXPECT_EQ(search_chat(*read, hello, hits), 1u);
    // And a file without the text is passed over.
    EXPECT_FALSE(chat_file_may_match(write_chat(searched_chat("nothing here", "nor here")), hello));
}

TEST(ChatSearch, HitsNameTheChatTheSpeakerAndTheTimeOfEachMatchingMessage) {
    Chat chat = searched_chat("Which river is longest?", "The Nile river, by most counts.");
    Message other;
    other.role = Role::Other;
    other.extra = JsonValue::object();
    chat.messages.push_back(other);
    push(chat, Role::Assistant, "A river again", "2026-10-20T09:02:00");

    std::vector<ChatSearchHit> hits;
    ASSERT_EQ(search_chat(chat, make_search_needle("RIVER"), hits), 3u);
    EXPECT_EQ(hits[0].speaker, "You");
    EXPECT_EQ(hits[0].message, 0u);
    EXPECT_EQ(hits[1].speaker, "llama3");
    EXPECT_EQ(hits[1].time, "2026-10-20T09:01:00");
    EXPECT_EQ(hits[2].speaker, "Assistant");  // a reply without a model
    EXPECT_EQ(hits[2].message, 3u);           // places count every message, the unknown one too
    EXPECT_EQ(hits[2].chat_title, "Notes");
    EXPECT_EQ(hits[2].chat_id, "c1");
}

TEST(ChatSearch, SnippetsAreOneLineAroundTheMatchAndSayWhereTextWasLeftOut) {
    const std::string text = "First line\nsecond\tline with the WORD in it\r\nlast";
    const std::optional<TextMatch> match = find_ignoring_case(text, make_search_needle("word"));
    ASSERT_TRUE(match);
    MatchSnippet snippet = match_snippet(text, *match);
    EXPECT_EQ(snippet.before, "First line second line with the ");
    EXPECT_EQ(snippet.match, "WORD");
    EXPECT_EQ(snippet.after, " in it  last");
    EXPECT_FALSE(snippet.more_before);
    EXPECT_FALSE(snippet.more_after);

    // A start cut off inside a word starts at the next word instead.
    const std::string words = "Customers have been asking for mobile applications for a while; the lease was signed late, and the needle";
    snippet = match_snippet(words, *find_ignoring_case(words, make_search_needle("needle")));
    EXPECT_TRUE(snippet.more_before);
    EXPECT_EQ(snippet.before, "for a while; the lease was signed late, and the ");

    const std::string long_text = std::string(500, 'a') + " needle " + std::string(500, 'b');
    snippet = match_snippet(long_text, *find_ignoring_case(long_text, make_search_needle("needle")));
    EXPECT_TRUE(snippet.more_before);
    EXPECT_TRUE(snippet.more_after);
    EXPECT_LT(snippet.before.size(), 100u);
    EXPECT_LT(snippet.after.size(), 200u);
}

}  // namespace
}  // namespace kelvo
