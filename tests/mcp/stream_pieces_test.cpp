// The pieces that cut what a tool server sends into messages: lines of standard output and the
// events of an HTTP event stream; and the tail of its error output.
#include <gtest/gtest.h>

#include "mcp/error_tail.h"
#include "mcp/sse_events.h"

namespace kelvo {
namespace {

// Each line the splitter hands back is prefixed with "LONG:" when it was flagged too long, so one
// vector shows both the text and the flag.
std::vector<std::string> mcp_split_lines(const std::vector<std::string>& pieces, std::size_t limit) {
    LineSplitter splitter(limit);
    std::vector<std::string> lines;
    const auto take = [&](std::string_view line, bool too_long) {
        lines.push_back(std::string(too_long ? "LONG:" : "") + std::string(line));
    };
    for (const std::string& piece : pieces) splitter.feed(piece, take);
    // finish hands over a last line that never got its line feed, as the second expectation below
    // shows.
    splitter.finish(take);
    return lines;
}

// With limit 8, "0123456789abc" keeps its first 8 characters, flagged long, and the rest up to the
// line feed is dropped; "12345678" at exactly 8 is not long; a lone "\n" yields an empty line.
TEST(McpStreamPieces, LinesAcrossReadsAndOverTheLimit) {
    EXPECT_EQ(mcp_split_lines({"{\"a\":", "1}\n{\"b\"", ":2}\n", "\n"}, 100),
              (std::vector<std::string>{"{\"a\":1}", "{\"b\":2}", ""}));
    EXPECT_EQ(mcp_split_lines({"last without a line feed"}, 100), (std::vector<std::string>{"last without a line feed"}));
    EXPECT_EQ(mcp_split_lines({"0123456789", "abc\nok\n"}, 8), (std::vector<std::string>{"LONG:01234567", "ok"}));
    EXPECT_EQ(mcp_split_lines({"12345678\n"}, 8), (std::vector<std::string>{"12345678"}));
}

// The cases show that event, id and comment lines add no data, several data lines join with "\n",
// a space after the colon is optional, CR and CRLF both end lines, and finish delivers an unclosed
// last event.
TEST(McpStreamPieces, EventStreamData) {
    struct Case {
        std::string name;
        std::vector<std::string> pieces;
        std::vector<std::string> data;
    };
    const std::vector<Case> cases = {
        {"as server-everything sends it",
         {"event: message\nid: c634\ndata: {\"result\":{},\"jsonrpc\":\"2.0\",\"id\":1}\n\n"},
         {"{\"result\":{},\"jsonrpc\":\"2.0\",\"id\":1}"}},
        {"cut anywhere", {"eve", "nt: message\nda", "ta: {\"a\"", ":1}\n", "\n", "data: 2\n\n"}, {"{\"a\":1}", "2"}},
        {"carriage returns", {"data: a\r\n\r\ndata: b\r", "\r"}, {"a", "b"}},
        {"several data lines and a comment", {": keep-alive\ndata: one\ndata:two\n\n"}, {"one\ntwo"}},
        {"an event without data", {"event: ping\n\n"}, {}},
        {"the last event unclosed", {"data: end"}, {"end"}},
    };
    for (const Case& c : cases) {
        // A limit of 1000 is far above every case's data, so nothing here is dropped.
        SseEvents events(1000);
        std::vector<std::string> data;
        for (const std::string& piece : c.pieces) {
            for (std::string& got : events.feed(piece)) data.push_back(std::move(got));
        }
        for (std::string& got : events.finish()) data.push_back(std::move(got));
        EXPECT_EQ(data, c.data) << c.name;
    }

    // With limit 10, the 13-character data of the first event is over the limit, so that event is
    // dropped whole and counted, while "ok" still passes.
    SseEvents small(10);
    EXPECT_TRUE(small.feed("data: 0123456789abc\n\ndata: ok\n\n") == std::vector<std::string>{"ok"});
    EXPECT_EQ(small.dropped(), 1u);
}

// A tail of 3 skips blank lines and trims the trailing CR, so "one" is pushed out; an invalid byte
// becomes U+FFFD, encoded as EF BF BD.
TEST(McpStreamPieces, ErrorTailKeepsTheLastLines) {
    ErrorTail tail(3);
    EXPECT_EQ(tail.last(), "");
    for (const char* line : {"one", "two\r", "   ", "three", "four"}) tail.add(line);
    EXPECT_EQ(tail.lines(), (std::vector<std::string>{"two", "three", "four"}));
    EXPECT_EQ(tail.last(), "four");
    tail.add("bad \xFF byte");
    EXPECT_EQ(tail.last(), "bad \xEF\xBF\xBD byte");
}

}  // namespace
}  // namespace kelvo
