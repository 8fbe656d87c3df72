// The results of finding a text: snippets cut so the match shows, and the progress line.
#include "screens/find_results.h"

#include <gtest/gtest.h>

#include "text/width.h"

namespace kelvo {
namespace {

struct SnippetCase {
    MatchSnippet snippet;
    int width;
    SnippetParts expected;
};

TEST(FindResults, SnippetsAreCutSoTheMatchShows) {
    const std::vector<SnippetCase> cases = {
        // Everything fits.
        {{"say ", "hello", " there", false, false}, 40, {"say ", "hello", " there"}},
        // Text left out when the snippet was taken shows as cut.
        {{"say ", "hello", " there", true, true}, 40, {"…say ", "hello", " there…"}},
        // A long start is cut from the left, keeping what is next to the match.
        {{"one two three four five six seven ", "match", " end", false, false}, 20, {"…six seven ", "match", " end"}},
        // A long end leaves the start a third of the room at least.
        {{"abcdefghij", "match", std::string(50, 'z'), false, false}, 20, {"…ghij", "match", "zzzzzzzzz…"}},
        // A match wider than the room is cut itself.
        {{"before", "a very long match indeed", "after", false, false}, 10, {"", "a very lo…", ""}},
        {{"x", "y", "z", false, false}, 0, {"", "", ""}},
    };
    for (const SnippetCase& c : cases) {
        const SnippetParts parts = fit_snippet(c.snippet, c.width, U'…');
        EXPECT_EQ(parts.before, c.expected.before) << c.snippet.match << " in " << c.width;
        EXPECT_EQ(parts.match, c.expected.match) << c.snippet.match << " in " << c.width;
        EXPECT_EQ(parts.after, c.expected.after) << c.snippet.match << " in " << c.width;
        EXPECT_LE(text_width(parts.before + parts.match + parts.after), static_cast<std::size_t>(std::max(c.width, 0)));
    }
}

TEST(FindResults, TheProgressLineSaysHowFarTheSearchHasGot) {
    FindState find;
    find.text = "river";
    find.searching = true;
    find.chats_searched = 1200;
    find.chats_total = 10000;
    find.hits.resize(1);
    EXPECT_EQ(find_progress_text(find, U'…'), "Searching… 1,200 of 10,000 chats, 1 match");
    find.searching = false;
    find.chats_searched = 10000;
    EXPECT_EQ(find_progress_text(find, U'…'), "1 message found in 1 of 10,000 chats.");
    // Hits of one chat come together; the line counts the chats, not the hits.
    find.hits.resize(3);
    find.hits[0].chat_id = find.hits[1].chat_id = "soup";
    find.hits[2].chat_id = "trip";
    EXPECT_EQ(find_progress_text(find, U'…'), "3 messages found in 2 of 10,000 chats.");
    find.hits.clear();
    find.unreadable = 2;
    EXPECT_EQ(find_progress_text(find, U'…'), "No message in 10,000 chats holds \"river\". 2 chat files could not be read.");
    find.hits.resize(kMaxSearchHits);
    find.unreadable = 0;
    find.cut = true;
    EXPECT_EQ(find_progress_text(find, U'…'),
              "1,000 messages found in 1 of 10,000 chats. Only the first 1,000 are shown; try a longer text.");
}

}  // namespace
}  // namespace kelvo
