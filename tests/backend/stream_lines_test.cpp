// Stream lines read from the connection's buffer: the same lines whatever the framing, however
// the bytes arrive, and whether a line lies whole in one read or is split across reads and chunks.
#include <gtest/gtest.h>

#include "backend/stream_lines.h"
#include "http/fake_source.h"
#include "backend_test_support.h"

namespace kelvo {
namespace {

// Every line next() gave, "error: {message}" for a failure; empty lines included.
std::vector<std::string> lines_of(const std::string& wire, std::size_t piece) {
    // The fake reader hands the wire over in reads of at most piece bytes, so lines and chunk
    // headers split across reads.
    ResponseReader reader = testing::fake_reader(wire, piece);
    auto head = read_response_head(reader);
    // A head that cannot be read shows as a single error entry.
    if (!head) return {"error: " + head.error()};
    HttpResponse response = response_after_head(*head, std::move(reader), nullptr, CancelRegistration(), 30);
    StreamLines lines(response.body);
    std::vector<std::string> got;
    // The cap ends the loop if next() never reports the end, so a faulty reader fails the test
    // instead of hanging it.
    for (int count = 0; count < 10'000; ++count) {
        auto line = lines.next();
        if (!line) {
            got.push_back("error: " + line.error());
            break;
        }
        // An empty optional, as opposed to an error, marks the normal end of the body.
        if (!*line) break;
        got.emplace_back(**line);
    }
    return got;
}

// Lines lose CR and LF, surrounding spaces and tabs are trimmed, blank lines stay, a 20,000-byte
// line comes out whole, the invalid byte in the middle line is replaced, and a last line without a
// feed is still given; all of this holds for every framing and read size from 1 byte to 1 MiB.
TEST(StreamLines, TheSameLinesThroughEveryFramingAndEveryWayOfArriving) {
    const std::string long_line = "data: {\"long\":\"" + std::string(20'000, 'x') + "\"}";
    const std::string body = "data: {\"a\":1}\n\n"
                             ": keep-alive\r\n\r\n"
                             "  padded \t\n" +
                             long_line + "\n"
                             "caf\xc3\xa9 \xff cut\n"
                             "\n"
                             "\xe6\x88\x91\xe6\x98\xaf\r\n"
                             "last without a line feed";
    const std::vector<std::string> expected = {
        "data: {\"a\":1}", "", ": keep-alive", "", "padded", long_line, "caf\xc3\xa9 \xef\xbf\xbd cut", "",
        "\xe6\x88\x91\xe6\x98\xaf", "last without a line feed"};
    const std::vector<std::pair<std::string, std::string>> framings = {
        {"content length", testing::content_length_response("HTTP/1.1 200 OK", "text/event-stream", body)},
        {"until close", "HTTP/1.1 200 OK\r\nConnection: close\r\n\r\n" + body},
        {"chunked by 1", "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n" + testing::chunked_every(body, 1)},
        {"chunked by 7", "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n" + testing::chunked_every(body, 7)},
        {"chunked by 4000",
         "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n" + testing::chunked_every(body, 4000)},
        {"one chunk",
         "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n" + testing::chunked_every(body, 1 << 20)},
    };
    for (const auto& [name, wire] : framings) {
        for (std::size_t piece : {std::size_t{1}, std::size_t{5}, std::size_t{100}, std::size_t{8192},
                                  std::size_t{1} << 20}) {
            EXPECT_EQ(lines_of(wire, piece), expected) << name << ", pieces of " << piece;
        }
    }
}

TEST(StreamLines, AFailureOfTheBodyEndsTheLines) {
    // The chunk announces 9 bytes but only 5 arrive: "ab" is a finished line and is given, while
    // "cd" has no feed and is dropped in favour of the error.
    const std::string wire = "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n9\r\nab\ncd";
    const std::vector<std::string> expected = {"ab", "error: Connection problem: " + std::string(kClosedMidReply)};
    for (std::size_t piece : {std::size_t{1}, std::size_t{1} << 20}) EXPECT_EQ(lines_of(wire, piece), expected);
}

}  // namespace
}  // namespace kelvo
