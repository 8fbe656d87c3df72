// The response side without sockets: lines, status lines, heads and the three body framings,
// fed in pieces of every size so that nothing depends on how the bytes arrive.
#include <gtest/gtest.h>

#include <vector>

#include "http/body_reader.h"
#include "http/fake_source.h"
#include "http/response_head.h"

namespace kelvo {
namespace {

using testing::fake_reader;

// The sizes run from one byte, which splits every line and multi-byte character, up to 1 MiB,
// which hands over most inputs whole.
const std::vector<std::size_t> kPieceSizes = {1, 2, 3, 5, 7, 64, 8192, 1 << 20};

// Only the message is compared, so expectations can be written as the k-constants.
std::string error_of(const ExchangeError& error) { return error.message; }

// Reads a body to its end with the given buffer size; a failure comes back as "error: {text}".
std::string drain(BodyReader& body, std::size_t buffer_size) {
    std::string out;
    std::vector<char> buffer(buffer_size);
    // Reaching the cap discards what was read and returns only the error.
    for (int reads = 0; reads < 10'000'000; ++reads) {
        auto got = body.read(buffer.data(), buffer.size());
        if (!got) return out + "error: " + error_of(got.failure());
        if (*got == 0) return out;
        out.append(buffer.data(), *got);
    }
    return "error: endless body";
}

// The same, reading the body where it lies (peek) and taking at most `take` bytes of each view.
std::string drain_in_place(BodyReader& body, std::size_t take) {
    std::string out;
    for (int peeks = 0; peeks < 10'000'000; ++peeks) {
        // peek shows bytes already available without using them up, and an empty view means the
        // body has ended. consume then moves past only `used` bytes, so a take of 1 forces one
        // byte per view and tests partial consumption.
        auto ahead = body.peek();
        if (!ahead) return out + "error: " + error_of(ahead.failure());
        if (ahead->empty()) return out;
        const std::size_t used = std::min(take, ahead->size());
        out.append(ahead->substr(0, used));
        body.consume(used);
    }
    return "error: endless body";
}

// read_line yields a failure, an empty optional at the end of input, or a line. On failure the
// message goes into *failure and the lines read so far are returned. More than 1000 lines are cut
// off silently.
std::vector<std::string> all_lines(ResponseReader& reader, std::string* failure) {
    std::vector<std::string> lines;
    for (int count = 0; count < 1000; ++count) {
        auto line = reader.read_line();
        if (!line) {
            *failure = error_of(line.failure());
            return lines;
        }
        if (!*line) return lines;
        lines.push_back(**line);
    }
    return lines;
}

TEST(ResponseReader, SplitsLinesAtLineFeedsWhateverThePieces) {
    struct Case {
        std::string bytes;
        std::vector<std::string> lines;
    };
    // Lines end at a line feed, and only the carriage returns just before it are dropped, two in
    // the third case. Text after the last line feed still counts as a line, while empty input
    // gives no lines at all. Each of the two invalid bytes comes back as the three-byte UTF-8
    // replacement character.
    const std::vector<Case> cases = {
        {"", {}},
        {"one\r\ntwo\n\nthree", {"one", "two", "", "three"}},
        {"trailing returns\r\r\n\r\n", {"trailing returns", ""}},
        {"\r\n", {""}},
        {"caf\xc3\xa9 \xff\xfe end\r\n", {"caf\xc3\xa9 \xef\xbf\xbd\xef\xbf\xbd end"}},
        {"a\rb\r\n", {"a\rb"}},  // only trailing returns go
    };
    for (const Case& c : cases) {
        for (std::size_t piece : kPieceSizes) {
            ResponseReader reader = fake_reader(c.bytes, piece);
            std::string failure;
            EXPECT_EQ(all_lines(reader, &failure), c.lines) << c.bytes << " in pieces of " << piece;
            EXPECT_EQ(failure, "");
        }
    }
}

TEST(ResponseReader, RefusesALineThatReachesTheLimitWithoutEnding) {
    // longest plus its line feed is exactly kMaxLineLength bytes and passes. One more 'x' means
    // kMaxLineLength bytes with no line feed yet, and that is refused as too long.
    const std::string longest(kMaxLineLength - 1, 'x');
    for (std::size_t piece : {std::size_t{1000}, std::size_t{1} << 20}) {
        ResponseReader fits = fake_reader(longest + "\nnext\n", piece);
        std::string failure;
        EXPECT_EQ(all_lines(fits, &failure), (std::vector<std::string>{longest, "next"}));
        EXPECT_EQ(failure, "");

        ResponseReader too_long = fake_reader(longest + "x\n", piece);
        auto line = too_long.read_line();
        ASSERT_FALSE(line.ok());
        EXPECT_EQ(error_of(line.failure()), kLineTooLong);
    }
}

TEST(ResponseReader, StopsPullingSoonAfterTheLimitOfAHugeLine) {
    // A 17 MiB line without a line feed: the reader must give up without taking it all in.
    std::size_t pulled = 0;
    // The source hands out 1 MiB pieces and counts in `pulled` every byte it gives.
    ResponseReader reader = fake_reader(std::string(17u << 20, 'a'), 1 << 20, std::nullopt, &pulled);
    auto line = reader.read_line();
    ASSERT_FALSE(line.ok());
    EXPECT_EQ(error_of(line.failure()), kLineTooLong);
    // The reader may overshoot the limit by at most one read buffer before it stops.
    EXPECT_LE(pulled, kMaxLineLength + kReadBufferSize);
}

TEST(ResponseReader, PassesOnFailuresOfTheSource) {
    // The source delivers "partial" in 3-byte pieces and then fails. The failure keeps its System
    // kind and ECONNRESET value rather than reading as a plain close.
    ResponseReader reader = fake_reader("partial", 3, ExchangeError::system(ECONNRESET));
    auto line = reader.read_line();
    ASSERT_FALSE(line.ok());
    EXPECT_EQ(line.failure().kind, ExchangeError::Kind::System);
    EXPECT_EQ(line.failure().os_error, ECONNRESET);
}

TEST(StatusLine, ReadsCodeAndReasonOrSaysWhatIsWrong) {
    struct Case {
        std::string line;
        std::uint16_t status;
        std::string reason;
        std::string error = "";
    };
    // Only the exact, case-sensitive "HTTP/" prefix counts as HTTP; anything else, including an
    // empty line, is kNotHttp. After that, any version is taken, including "2". One space must
    // come before the code, which may carry a plus and must fit 16 bits. The reason is trimmed at
    // both ends but keeps its inner spaces. A bare "HTTP/" is a bad status line, not "not HTTP".
    const std::vector<Case> cases = {
        {"HTTP/1.1 200 OK", 200, "OK"},
        {"HTTP/1.0 404 Not Found ", 404, "Not Found"},
        {"HTTP/1.1 500", 500, ""},
        {"HTTP/1.1 503  Service   Unavailable", 503, "Service   Unavailable"},
        {"HTTP/1.1 +201 Created", 201, "Created"},
        {"HTTP/2 204 ", 204, ""},
        {"HTTP/1.1 65535 x", 65535, "x"},
        {"HTTP/1.1 65536 x", 0, "", kBadStatusLine},
        {"HTTP/1.1 2OO OK", 0, "", kBadStatusLine},
        {"HTTP/1.1  200 OK", 0, "", kBadStatusLine},
        {"HTTP/1.1 -1 x", 0, "", kBadStatusLine},
        {"HTTP/1.1", 0, "", kBadStatusLine},
        {"HTTP/", 0, "", kBadStatusLine},
        {"HTTP 200 OK", 0, "", kNotHttp},
        {"http/1.1 200 OK", 0, "", kNotHttp},
        {"SSH-2.0-OpenSSH_9.6", 0, "", kNotHttp},
        {"{\"error\":\"no\"}", 0, "", kNotHttp},
        {"", 0, "", kNotHttp},
    };
    for (const Case& c : cases) {
        auto parsed = parse_status_line(c.line);
        if (c.error.empty()) {
            ASSERT_TRUE(parsed.ok()) << c.line;
            EXPECT_EQ(*parsed, (StatusLine{c.status, c.reason})) << c.line;
        } else {
            ASSERT_FALSE(parsed.ok()) << c.line;
            EXPECT_EQ(error_of(parsed.failure()), c.error) << c.line;
        }
    }
}

TEST(ResponseHead, ReadsHeadersInOrderWithNamesLowerCased) {
    // Names are trimmed and lowercased and values trimmed, while an empty value is kept. A line
    // without a colon is skipped, and duplicates stay in arrival order.
    const std::string bytes =
        "HTTP/1.1 200 OK\r\n"
        "Content-Type: text/event-stream\r\n"
        "X-Empty:\r\n"
        "  Spaced-Name  :   padded value  \r\n"
        "not a header line\r\n"
        "Set-Cookie: a=1\r\n"
        "set-cookie: b=2\r\n"
        "Location: http://elsewhere/v1\r\n"
        "\r\n"
        "body";
    for (std::size_t piece : kPieceSizes) {
        ResponseReader reader = fake_reader(bytes, piece);
        auto head = read_response_head(reader);
        ASSERT_TRUE(head.ok()) << piece;
        EXPECT_EQ(head->status, 200);
        EXPECT_EQ(head->reason, "OK");
        const std::vector<std::pair<std::string, std::string>> expected = {
            {"content-type", "text/event-stream"}, {"x-empty", ""},          {"spaced-name", "padded value"},
            {"set-cookie", "a=1"},                 {"set-cookie", "b=2"},     {"location", "http://elsewhere/v1"}};
        EXPECT_EQ(head->headers, expected);
        // header() matches the stored lowercase names exactly, returns the first of duplicates,
        // and finds nothing for a mixed-case name.
        EXPECT_EQ(head->header("set-cookie"), "a=1");
        EXPECT_EQ(head->header("Set-Cookie"), std::nullopt);
        // The head reader leaves the body in the reader. With one-byte pieces read_some may return
        // only "b", so the expectation is cut to what came.
        char rest[8];
        auto got = reader.read_some(rest, sizeof rest);
        ASSERT_TRUE(got.ok());
        EXPECT_EQ(std::string(rest, *got), std::string("body").substr(0, *got));
    }
}

TEST(ResponseHead, SkipsInterimHeadsButNotSwitchingProtocols) {
    struct Case {
        std::string bytes;
        std::uint16_t status;
        std::string first_header;
    };
    // Every 1xx head except 101 is skipped along with its headers, and 101 is returned as final.
    // Status 99 is below the 1xx range, so "099" ends the search after 199 is skipped.
    const std::vector<Case> cases = {
        {"HTTP/1.1 100 Continue\r\n\r\nHTTP/1.1 200 OK\r\nA: final\r\n\r\n", 200, "final"},
        {"HTTP/1.1 100 Continue\r\nA: interim\r\n\r\nHTTP/1.1 102 Processing\r\n\r\n"
         "HTTP/1.1 103 Early Hints\r\nLink: </x>\r\n\r\nHTTP/1.1 404 Not Found\r\nA: final\r\n\r\n",
         404, "final"},
        {"HTTP/1.1 101 Switching Protocols\r\nA: upgrade\r\n\r\nHTTP/1.1 200 OK\r\n\r\n", 101, "upgrade"},
        {"HTTP/1.1 199 Odd\r\n\r\nHTTP/1.1 099 Odder\r\nA: low\r\n\r\n", 99, "low"},
    };
    for (const Case& c : cases) {
        for (std::size_t piece : kPieceSizes) {
            ResponseReader reader = fake_reader(c.bytes, piece);
            auto head = read_response_head(reader);
            ASSERT_TRUE(head.ok()) << c.bytes;
            EXPECT_EQ(head->status, c.status);
            EXPECT_EQ(head->header("a"), c.first_header);
        }
    }
}

TEST(ResponseHead, SaysWhatIsWrongWithABrokenHead) {
    // One such header passes the line limit and the head limit. Two of them exceed the head limit,
    // even when split between an interim head and the final one, so the count runs across all
    // heads of the exchange.
    const std::string big_header = "X-Big: " + std::string(40000, 'h') + "\r\n";
    const std::string interim_with_big_header = "HTTP/1.1 100 Continue\r\n" + big_header + "\r\n";
    struct Case {
        std::string name;
        std::string bytes;
        std::string error;
    };
    // Input that ends before any byte, or after interim heads only, means no answer. Input that
    // ends inside a head means truncated headers. A single overlong line is reported as such
    // before the head total is reached.
    const std::vector<Case> cases = {
        {"nothing at all", "", kClosedWithoutAnswer},
        {"not HTTP", "hello there\r\n\r\n", kNotHttp},
        {"no blank line", "HTTP/1.1 200 OK\r\nContent-Length: 3\r\n", kTruncatedHeaders},
        {"status line only", "HTTP/1.1 200 OK", kTruncatedHeaders},
        {"only interim heads", "HTTP/1.1 100 Continue\r\n\r\n", kClosedWithoutAnswer},
        {"bad second status", "HTTP/1.1 100 Continue\r\n\r\nHTTP/1.1 abc\r\n\r\n", kBadStatusLine},
        {"one line too long", "HTTP/1.1 200 OK\r\nX: " + std::string(70000, 'v') + "\r\n\r\n", kLineTooLong},
        {"headers too large", "HTTP/1.1 200 OK\r\n" + big_header + big_header + "\r\n", kHeadersTooLarge},
        {"large over two heads", interim_with_big_header + "HTTP/1.1 200 OK\r\n" + big_header + "\r\n",
         kHeadersTooLarge},
    };
    for (const Case& c : cases) {
        for (std::size_t piece : {std::size_t{7}, std::size_t{1} << 20}) {
            ResponseReader reader = fake_reader(c.bytes, piece);
            auto head = read_response_head(reader);
            ASSERT_FALSE(head.ok()) << c.name;
            EXPECT_EQ(error_of(head.failure()), c.error) << c.name;
        }
    }
}

TEST(ResponseHead, AllowsHeadersUpToTheLimitExactly) {
    const std::string status = "HTTP/1.1 200 OK";
    // The status line (15 bytes), "X: " (3) and the filler add up to exactly kMaxHeadBytes, so the
    // limit counts line contents without their CRLFs. A head of exactly that size is allowed, and
    // the extra "Y" line goes over.
    const std::string filler = "X: " + std::string(kMaxHeadBytes - status.size() - 3, 'f');
    ResponseReader exact = fake_reader(status + "\r\n" + filler + "\r\n\r\n");
    EXPECT_TRUE(read_response_head(exact).ok());
    ResponseReader over = fake_reader(status + "\r\n" + filler + "\r\nY\r\n\r\n");
    auto head = read_response_head(over);
    ASSERT_FALSE(head.ok());
    EXPECT_EQ(error_of(head.failure()), kHeadersTooLarge);
}

// The status is fixed at 200; only the headers vary between cases.
ResponseHead head_with(std::vector<std::pair<std::string, std::string>> headers) {
    ResponseHead head;
    head.status = 200;
    head.headers = std::move(headers);
    return head;
}

TEST(BodyReader, ChoosesTheFramingFromTheHead) {
    const std::string bytes = "5\r\nhello\r\n0\r\n\r\nafter";
    struct Case {
        std::vector<std::pair<std::string, std::string>> headers;
        std::string body;
    };
    // Chunked wins whenever the transfer-encoding list names it, in any case, even beside a
    // content-length. "identity" falls back to content-length, and 3 then gives "5\r\n".
    // Content-length takes a plus and the first of duplicates. An unreadable, negative or
    // overflowing value is ignored, and the body runs to the close, "after" included. A length
    // longer than the data ends quietly with what arrived.
    const std::vector<Case> cases = {
        {{{"transfer-encoding", "chunked"}}, "hello"},
        {{{"transfer-encoding", "gzip, CHUNKED"}, {"content-length", "3"}}, "hello"},
        {{{"transfer-encoding", "identity"}, {"content-length", "3"}}, "5\r\n"},
        {{{"content-length", "+4"}}, "5\r\nh"},
        {{{"content-length", "0"}}, ""},
        {{{"content-length", "4"}, {"content-length", "2"}}, "5\r\nh"},
        {{{"content-length", "4x"}}, bytes},
        {{{"content-length", "-4"}}, bytes},
        {{{"content-length", "18446744073709551616"}}, bytes},
        {{{"content-length", "1000"}}, bytes},  // ends early: the body is what came
        {{}, bytes},
    };
    for (const Case& c : cases) {
        // Pieces of 3 against a buffer of 4 make reads cross piece edges.
        auto body = make_body_reader(head_with(c.headers), fake_reader(bytes, 3));
        EXPECT_EQ(drain(*body, 4), c.body) << (c.headers.empty() ? "" : c.headers[0].second);
        for (std::size_t take : {std::size_t{1}, std::size_t{4}, std::size_t{8192}}) {
            auto in_place = make_body_reader(head_with(c.headers), fake_reader(bytes, 3));
            EXPECT_EQ(drain_in_place(*in_place, take), c.body) << (c.headers.empty() ? "" : c.headers[0].second);
        }
    }
}

TEST(ChunkedReader, JoinsChunksWhateverThePiecesAndBuffers) {
    // Chunks cut through lines and through multi-byte characters, with extensions, upper-case
    // hex digits, a leading '+', blank-line slack and trailers.
    const std::string wire =
        "4\r\n{\"a\"\r\n"
        "6;ext=1\r\n:\"caf\xc3\r\n"
        "+3\r\n\xa9\"}\r\n"
        "\r\n"
        "A \r\n\n{\"bb\":\"\xe2\x82\r\n"
        "00002\r\n\xac\"\r\n"
        "1\r\n}\r\n"
        "0\r\nExpires: never\r\nX-Checksum: 1\r\n\r\n";
    const std::string expected = "{\"a\":\"caf\xc3\xa9\"}\n{\"bb\":\"\xe2\x82\xac\"}";
    for (std::size_t piece : kPieceSizes) {
        for (std::size_t buffer : {std::size_t{1}, std::size_t{3}, std::size_t{8192}}) {
            // Bytes after the last chunk and its trailers must not appear in the body.
            ChunkedReader body(fake_reader(wire + "left over", piece));
            EXPECT_EQ(drain(body, buffer), expected) << piece << "/" << buffer;
            ChunkedReader in_place(fake_reader(wire + "left over", piece));
            EXPECT_EQ(drain_in_place(in_place, buffer), expected) << piece << "/" << buffer << " in place";
        }
    }
}

TEST(ChunkedReader, EndsQuietlyOnlyWhereASizeIsExpected) {
    struct Case {
        std::string name;
        std::string wire;
        std::string result;
    };
    // Ending where a size line is expected is a quiet end, even when a chunk's data lacks its
    // CRLF. Ending inside data or right after a size is kClosedMidReply, after the bytes already
    // received. After the zero chunk, unfinished trailers or a missing blank line are also
    // accepted.
    const std::vector<Case> cases = {
        {"end before any size", "", ""},
        {"end after a chunk", "3\r\nabc\r\n", "abc"},
        {"end after a chunk without its line end", "3\r\nabc", "abc"},
        {"end inside data", "5\r\nab", "aberror: " + std::string(kClosedMidReply)},
        {"end right after the size", "5\r\n", "error: " + std::string(kClosedMidReply)},
        {"end inside trailers", "1\r\nx\r\n0\r\nA: b\r\n", "x"},
        {"last chunk without trailers or blank line", "1\r\nx\r\n0\r\n", "x"},
    };
    for (const Case& c : cases) {
        for (std::size_t piece : {std::size_t{1}, std::size_t{1} << 20}) {
            ChunkedReader body(fake_reader(c.wire, piece));
            EXPECT_EQ(drain(body, 64), c.result) << c.name;
            ChunkedReader in_place(fake_reader(c.wire, piece));
            EXPECT_EQ(drain_in_place(in_place, 64), c.result) << c.name << " in place";
        }
    }
}

TEST(ChunkedReader, RefusesBadSizesAndEndlessTrailers) {
    // Each line is about 47 bytes, so 2000 lines come to roughly 94,000 bytes, well past the
    // trailer limit.
    const std::string many_trailers = [] {
        std::string text;
        for (int i = 0; i < 2000; ++i) text += "X-Trailer-" + std::to_string(i) + ": " + std::string(30, 't') + "\r\n";
        return text;
    }();
    struct Case {
        std::string name;
        std::string wire;
        std::string result;
    };
    const std::string bad_size = "error: " + std::string(kBadChunkSize);
    // A size must be plain hex with at most a leading plus. A "0x" prefix, a minus, an inner
    // space, an extension with no size, JSON, or 17 significant hex digits is refused. Data before
    // a bad size is still delivered. A size line of 70001 characters fails on the line limit
    // first.
    const std::vector<Case> cases = {
        {"not hex", "zz\r\nabc\r\n", bad_size},
        {"hex with a prefix", "0x3\r\nabc\r\n", bad_size},
        {"negative", "-3\r\nabc\r\n", bad_size},
        {"only an extension", ";ext\r\nabc\r\n", bad_size},
        {"space inside", "1 2\r\nabc\r\n", bad_size},
        {"too big for 64 bits", "10000000000000000\r\n", bad_size},
        {"json where a size belongs", "{\"done\":true}\r\n", bad_size},
        {"bad size after good data", "2\r\nok\r\nq\r\n", "okerror: " + std::string(kBadChunkSize)},
        {"size line too long", std::string(70000, '0') + "1\r\nx\r\n", "error: " + std::string(kLineTooLong)},
        {"trailers too large", "2\r\nok\r\n0\r\n" + many_trailers + "\r\n",
         "okerror: " + std::string(kTrailersTooLarge)},
    };
    for (const Case& c : cases) {
        ChunkedReader body(fake_reader(c.wire, 4096));
        EXPECT_EQ(drain(body, 64), c.result) << c.name;
        ChunkedReader in_place(fake_reader(c.wire, 4096));
        EXPECT_EQ(drain_in_place(in_place, 64), c.result) << c.name << " in place";
    }
    // The largest size that fits is a size, not an error (the data then runs short).
    ChunkedReader largest(fake_reader("ffffffffffffffff\r\nabc", 4096));
    EXPECT_EQ(drain(largest, 64), "abcerror: " + std::string(kClosedMidReply));
    ChunkedReader largest_in_place(fake_reader("ffffffffffffffff\r\nabc", 4096));
    EXPECT_EQ(drain_in_place(largest_in_place, 64), "abcerror: " + std::string(kClosedMidReply));
}

TEST(ChunkedReader, TrailerLimitCountsLineEndings) {
    // 65536 bytes of trailers with their line endings is the most allowed.
    const std::string line = "X: " + std::string(65536 - 2 - 3, 't');
    ChunkedReader fits(fake_reader("0\r\n" + line + "\r\n\r\n"));
    EXPECT_EQ(drain(fits, 64), "");
    ChunkedReader over(fake_reader("0\r\n" + line + "\r\nY\r\n\r\n"));
    EXPECT_EQ(drain(over, 64), "error: " + std::string(kTrailersTooLarge));
}

}  // namespace
}  // namespace kelvo
