// A UTF-16 surrogate pair cut between two stream pieces is joined into its one character; any
// other lone half stays a replacement character, on screen and in the saved text alike.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "backend/reply_stream.h"
#include "backend/surrogate_halves.h"
#include "json/json.h"

namespace kelvo {
namespace {

const std::string kThumbsUp = "\xF0\x9F\x91\x8D";  // U+1F44D, "\ud83d\udc4d"
const std::string kGrin = "\xF0\x9F\x98\x80";      // U+1F600, "\ud83d\ude00"
const std::string kReplacement = "\xEF\xBF\xBD";

// The flag goes into JsonParseOptions and decides whether lone halves are kept; a parse failure or
// a non-string value gives a marker that no expectation matches.
std::string read_string(const std::string& json, bool keep) {
    const JsonParseResult parsed = parse(json, JsonParseOptions{keep});
    return parsed && parsed->is_string() ? parsed->as_string() : "(not a string)";
}

TEST(SurrogateHalves, TheReaderKeepsLoneHalvesOnlyWhenAsked) {
    // Without the flag a lone high half becomes kReplacement; with it the half stays as its own
    // three bytes, so a later piece can still pair with it.
    EXPECT_EQ(read_string(R"("a\ud83d")", false), "a" + kReplacement);
    EXPECT_EQ(read_string(R"("a\ud83d")", true), "a\xED\xA0\xBD");
    // A lone low half at the start is kept in the same way, as the second half of a pair cut just
    // before it would arrive.
    EXPECT_EQ(read_string(R"("\udc4db")", true), "\xED\xB1\x8D" "b");
    EXPECT_EQ(read_string(R"("\ud83d\udc4d")", true), kThumbsUp);  // a whole pair is read as ever
    // An escaped replacement character is a whole character and not a half, so the flag leaves it
    // as it is.
    EXPECT_EQ(read_string(R"("\ufffd")", true), kReplacement);
}

// One piece after another through SurrogateHalves, and what comes out in all.
std::string through(const std::vector<std::string>& pieces) {
    // take returns what can be shown at once and holds back a high half at the end of its piece;
    // finish gives out what is still held. For {"a" + high, low + "b"} the first take gives "a",
    // the second the whole character and "b", and finish nothing.
    SurrogateHalves halves;
    std::string out;
    for (const std::string& piece : pieces) out += halves.take(piece);
    return out + halves.finish();
}

TEST(SurrogateHalves, PairsSplitBetweenPiecesAreJoinedAndLoneHalvesReplaced) {
    const std::string high = "\xED\xA0\xBD";  // \ud83d
    const std::string low = "\xED\xB1\x8D";   // \udc4d
    const std::string grin_low = "\xED\xB8\x80";  // \ude00
    struct Case {
        const char* name;
        std::vector<std::string> pieces;
        std::string shown;
    };
    // In "two high halves" the first cannot pair with the second high half, so it becomes
    // kReplacement while the second waits and joins grin_low. An empty piece passes a held half on
    // untouched, and a character that merely shares the halves' first byte passes through
    // unchanged.
    const Case cases[] = {
        {"split pair", {"a" + high, low + "b"}, "a" + kThumbsUp + "b"},
        {"split pair, pieces of nothing else", {high, low}, kThumbsUp},
        {"a high half not at the end", {"a" + high + "b"}, "a" + kReplacement + "b"},
        {"a high half at the end of the stream", {"a" + high}, "a" + kReplacement},
        {"a high half, then no low one", {"a" + high, "b"}, "a" + kReplacement + "b"},
        {"a high half, then an empty piece", {"a" + high, "", low}, "a" + kThumbsUp},
        {"two high halves, then a low one", {high, high, grin_low}, kReplacement + kGrin},
        {"a lone low half", {"a", low + "b"}, "a" + kReplacement + "b"},
        {"a low half after a joined pair", {high, low + low}, kThumbsUp + kReplacement},
        {"ordinary characters with the same lead byte", {"\xED\x9F\xBF" + high, low}, "\xED\x9F\xBF" + kThumbsUp},
        {"a replacement character sent as it is", {kReplacement}, kReplacement},
    };
    // through makes a fresh SurrogateHalves for each case, so nothing held in one case reaches the
    // next.
    for (const Case& c : cases) EXPECT_EQ(through(c.pieces), c.shown) << c.name;
    // without_lone_halves works on a finished string at once: the adjacent high and low halves
    // join, and the last high half, with nothing after it, is replaced.
    EXPECT_EQ(without_lone_halves("error " + high + low + " " + high), "error " + kThumbsUp + " " + kReplacement);
}

// The text "Hi 👍 there 😀!" as JSON string content, one token per character or escape.
const std::vector<std::string> kTokens = {"H", "i", " ", "\\ud83d", "\\udc4d", " ", "t", "h", "e", "r", "e",
                                          " ", "\\ud83d", "\\ude00", "!"};

std::string stream_line(ApiKind api, const std::string& content) {
    if (api == ApiKind::Ollama) {
        return R"({"model":"m","message":{"role":"assistant","content":")" + content + R"("},"done":false})";
    }
    return R"(data: {"id":"c","object":"chat.completion.chunk","choices":[{"index":0,"delta":{"content":")" +
           content + R"("},"finish_reason":null}]})";
}

std::string stream_end(ApiKind api) {
    return api == ApiKind::Ollama ? R"({"model":"m","message":{"role":"assistant","content":""},"done":true})"
                                  : "data: [DONE]";
}

// Every way of cutting the text in two pieces, in both dialects, and in three around each pair.
TEST(SurrogateHalves, AReplyCutAtEveryPositionReadsTheSame) {
    // The reply the screen must show however the content is cut.
    const std::string expected = "Hi " + kThumbsUp + " there " + kGrin + "!";
    for (const ApiKind api : {ApiKind::OpenAI, ApiKind::Ollama}) {
        for (std::size_t first = 0; first <= kTokens.size(); ++first) {
            for (std::size_t second = first; second <= kTokens.size(); ++second) {
                std::vector<std::string> contents(3);
                // Tokens before first go to piece 0, those before second to piece 1, and the rest
                // to piece 2, so equal cuts leave an empty piece. With first and second both 4,
                // piece 0 ends in the thumbs up's high half, piece 1 is empty, and piece 2 starts
                // with its low half.
                for (std::size_t k = 0; k < kTokens.size(); ++k) contents[k < first ? 0 : k < second ? 1 : 2] += kTokens[k];
                // A new stream for each cut, so a half held in one cut cannot show in another.
                ReplyStream stream(api);
                std::string shown;
                const OnText on_text = [&](std::string_view piece) { shown += piece; };
                for (const std::string& content : contents) {
                    // ASSERT ends this cut at the first content line that does not keep the stream
                    // going.
                    ASSERT_EQ(stream.take_line(stream_line(api, content), on_text), ReplyStream::Step::Continue);
                }
                EXPECT_EQ(stream.take_line(stream_end(api), on_text), ReplyStream::Step::Complete);
                EXPECT_EQ(shown, expected) << "cut at " << first << " and " << second;
            }
        }
    }
}

TEST(SurrogateHalves, AHalfLeftAtTheEndOfAStreamIsAReplacementCharacter) {
    ReplyStream stream(ApiKind::OpenAI);
    std::string shown;
    const OnText on_text = [&](std::string_view piece) { shown += piece; };
    stream.take_line(stream_line(ApiKind::OpenAI, "ok \\ud83d"), on_text);
    // The high half is held back, so only "ok " has been shown.
    EXPECT_EQ(shown, "ok ");
    // end gives out the held half as a replacement character, since no low half can follow it any
    // more.
    stream.end(on_text);
    EXPECT_EQ(shown, "ok " + kReplacement);
    EXPECT_TRUE(stream.text_passed());
}

}  // namespace
}  // namespace kelvo
