// Exchanges with real loopback servers that send what model servers send, byte for byte.
#include <gtest/gtest.h>

#include "http/http_test_support.h"

namespace kelvo {
namespace {

using namespace std::chrono_literals;
using namespace testing;

// Three newline-ended JSON records whose content fields hold multi-byte UTF-8, so splitting the
// body cuts inside characters. The same text is the body in every framing test.
const std::string kOllamaLines =
    "{\"model\":\"llama3.1:8b\",\"created_at\":\"2024-08-26T13:14:53.7962491Z\",\"message\":{\"role\":\"assistant\","
    "\"content\":\"\xe6\x88\x91\xe6\x98\xaf\"},\"done\":false}\n"
    "{\"model\":\"llama3.1:8b\",\"created_at\":\"2024-08-26T13:14:53.9117733Z\",\"message\":{\"role\":\"assistant\","
    "\"content\":\"caf\xc3\xa9 \xf0\x9f\x98\x80\"},\"done\":false}\n"
    "{\"model\":\"llama3.2\",\"created_at\":\"2023-08-04T19:22:45.499127Z\",\"message\":{\"role\":\"assistant\","
    "\"content\":\"\"},\"done\":true,\"done_reason\":\"stop\",\"total_duration\":4883583458}\n";

TEST(SendRequest, WritesTheRequestExactlyAndReadsTheAnswer) {
    const std::string body = "{\"model\":\"m\",\"messages\":[{\"role\":\"user\",\"content\":\"h\xc3\xa9\"}]}";
    // The server reads one request, then sends one complete response with a 7-byte body.
    ScriptServer server({read_request(),
                         send("HTTP/1.1 200 OK\r\nContent-Type: application/json; charset=utf-8\r\n"
                              "Content-Length: 7\r\nDate: Mon, 26 Aug 2024 13:14:53 GMT\r\n\r\n{\"a\":1}")});
    RequestSetup setup;
    setup.api_path = "/api/chat";
    setup.body = body;
    // The padded key must appear on the wire as "Bearer sk-test".
    setup.api_key = "  sk-test\n";
    // The url's own path "/prefix/api" goes in front of the api path in the request line.
    auto response = request_to(server.url() + "/prefix/api", setup);
    ASSERT_TRUE(response.ok()) << response.error();
    EXPECT_EQ(response->status, 200);
    EXPECT_EQ(response->reason, "OK");
    // With no Location header in the answer, location stays empty.
    EXPECT_EQ(response->location, std::nullopt);
    EXPECT_EQ(read_rest(response->body), "{\"a\":1}");

    // Waiting for the script to end makes sure the whole request, body included, was recorded
    // before it is compared.
    ASSERT_TRUE(server.wait_until_done());
    const std::vector<std::string> expected = {
        "POST /prefix/api/chat HTTP/1.1\r\n"
        "Host: 127.0.0.1:" + std::to_string(server.port()) + "\r\n"
        "User-Agent: kelvo/0.1.1-alpha\r\n"
        "Accept: */*\r\n"
        "Connection: close\r\n"
        "Authorization: Bearer sk-test\r\n"
        "Content-Type: application/json\r\n"
        "Content-Length: " + std::to_string(body.size()) + "\r\n"
        "\r\n" + body};
    EXPECT_EQ(server.requests(), expected);
}

TEST(SendRequest, GetCarriesNoBodyAndARedirectIsNotFollowed) {
    ScriptServer server({read_request(),
                         send("HTTP/1.1 301 Moved Permanently\r\nLocation: https://api.example.com/v1/models\r\n"
                              "Content-Length: 0\r\n\r\n")});
    RequestSetup setup;
    setup.method = "GET";
    setup.api_path = "/v1/models";
    setup.body = std::nullopt;
    setup.timeout = 0;
    auto response = request_to(server, setup);
    ASSERT_TRUE(response.ok()) << response.error();
    EXPECT_EQ(response->status, 301);
    EXPECT_EQ(response->reason, "Moved Permanently");
    // The 301 comes back as the answer with its Location; the single recorded request shows no
    // second request was made.
    EXPECT_EQ(response->location, "https://api.example.com/v1/models");
    EXPECT_EQ(read_rest(response->body), "");
    ASSERT_TRUE(server.wait_until_done());
    ASSERT_EQ(server.requests().size(), 1u);
    EXPECT_EQ(server.requests()[0],
              "GET /v1/models HTTP/1.1\r\nHost: 127.0.0.1:" + std::to_string(server.port()) +
                  "\r\nUser-Agent: kelvo/0.1.1-alpha\r\nAccept: */*\r\nConnection: close\r\n\r\n");
}

// Each framing of the same body, the body sent in small pieces with pauses so that the client
// sees it arrive in many reads.
TEST(SendRequest, ReadsBodiesOfEveryFramingAsTheyArrive) {
    struct Case {
        std::string name;
        std::string head;
        std::string wire;
        bool keep_open_after;  // the body must end without the server closing
    };
    std::vector<std::string> odd_chunks;
    // Piece sizes go 1, 3, 5, 7, 9, 11, then 11 % 11 + 2 = 2, 4, 6 and onward, wrapping to 2 after
    // 11 and to 3 after 12.
    for (std::size_t at = 0, size = 1; at < kOllamaLines.size(); at += size, size = size % 11 + 2) {
        odd_chunks.push_back(kOllamaLines.substr(at, size));  // cuts through lines and characters
    }
    const std::vector<Case> cases = {
        {"content length", "HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(kOllamaLines.size()) + "\r\n\r\n",
         kOllamaLines, true},
        {"chunked in odd pieces",
         "HTTP/1.1 200 OK\r\nContent-Type: application/x-ndjson\r\nTransfer-Encoding: chunked\r\n\r\n",
         chunked(odd_chunks) + "0\r\n\r\n", true},
        {"chunked one line per chunk", "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n",
         chunked({kOllamaLines.substr(0, 140), kOllamaLines.substr(140)}) + "0\r\n\r\n", true},
        {"until the close", "HTTP/1.0 200 OK\r\nContent-Type: application/x-ndjson\r\n\r\n", kOllamaLines, false},
    };
    for (const Case& c : cases) {
        ServerScript script = {read_request(), send(c.head)};
        // Sends of 37 bytes with 1 ms pauses cut through chunk-size lines and data alike, so the
        // client gets many partial reads.
        for (std::size_t at = 0; at < c.wire.size(); at += 37) {
            script.push_back(send(c.wire.substr(at, 37)));
            script.push_back(pause(1ms));
        }
        // Holding the connection open after the body shows, through finished() below, that the
        // reader stopped because of the framing.
        if (c.keep_open_after) script.push_back(hold_open());
        ScriptServer server(script);
        auto response = request_to(server);
        ASSERT_TRUE(response.ok()) << c.name << ": " << response.error();
        EXPECT_EQ(read_rest(response->body), kOllamaLines) << c.name;
        // The body ended by its framing, not because the server gave up and closed.
        if (c.keep_open_after) {
            EXPECT_FALSE(server.finished()) << c.name;
        }
    }
}

TEST(SendRequest, SkipsContinueHeadsAndReadsTrailers) {
    // The 103 head and the final head arrive in one send, after a paused 100 head. The trailers
    // after the zero chunk are read away and are not part of the body.
    ScriptServer server({read_request(), send("HTTP/1.1 100 Continue\r\n\r\n"), pause(5ms),
                         send("HTTP/1.1 103 Early Hints\r\nLink: </style.css>; rel=preload\r\n\r\n"
                              "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\nTrailer: X-Usage\r\n\r\n"),
                         send(chunked({"data: {\"a\":1}\n\n"}) + "0\r\nX-Usage: 17\r\nX-Other: x\r\n\r\n"),
                         hold_open()});
    auto response = request_to(server);
    ASSERT_TRUE(response.ok()) << response.error();
    EXPECT_EQ(response->status, 200);
    EXPECT_EQ(read_rest(response->body), "data: {\"a\":1}\n\n");
    EXPECT_FALSE(server.finished());
}

TEST(SendRequest, ContentLengthStopsAtItsCountEvenWhenMoreFollows) {
    // "404 page not found" is exactly 18 bytes, so "EXTRA BYTES" is left unread.
    ScriptServer server({read_request(), send("HTTP/1.1 404 Not Found\r\nContent-Type: text/plain\r\n"
                                              "Content-Length: 18\r\n\r\n404 page not foundEXTRA BYTES")});
    auto response = request_to(server);
    ASSERT_TRUE(response.ok()) << response.error();
    EXPECT_EQ(response->status, 404);
    EXPECT_EQ(read_rest(response->body), "404 page not found");
}

TEST(SendRequest, ReadUpToStopsAtTheLimit) {
    // With no length given, the body runs to the close. read_up_to must return exactly 65536 of
    // the 200000 bytes.
    ScriptServer server({read_request(), send("HTTP/1.1 500 Internal Server Error\r\n\r\n"),
                         send_repeated('e', 200000)});
    auto response = request_to(server);
    ASSERT_TRUE(response.ok()) << response.error();
    auto start = response->body.read_up_to(65536);
    ASSERT_TRUE(start.ok()) << start.error();
    EXPECT_EQ(*start, std::string(65536, 'e'));
}

TEST(SendRequest, ABodyOfManyMegabytesPassesThroughUnchanged) {
    // The 20,000,000-byte body is checked in 64 KiB reads by count and content, never held whole.
    // A zero read ends the loop.
    ScriptServer server({read_request(), send("HTTP/1.1 200 OK\r\nContent-Length: 20000000\r\n\r\n"),
                         send_repeated('z', 20000000)});
    auto response = request_to(server);
    ASSERT_TRUE(response.ok()) << response.error();
    std::uint64_t total = 0;
    bool only_z = true;
    char buffer[65536];
    for (int reads = 0; reads < 10'000'000; ++reads) {
        auto got = response->body.read(buffer, sizeof buffer);
        ASSERT_TRUE(got.ok()) << got.error();
        if (*got == 0) break;
        only_z = only_z && std::string_view(buffer, *got).find_first_not_of('z') == std::string_view::npos;
        total += *got;
    }
    EXPECT_EQ(total, 20000000u);
    EXPECT_TRUE(only_z);
}

}  // namespace
}  // namespace kelvo
