// Requests that are not tied to a model server: any path, the caller's headers, and the
// response's headers handed back; over plain HTTP and through curl behind a real TLS front.
#include <gtest/gtest.h>

#include "http/general_request.h"
#include "http/http_test_support.h"
#include "support/tls_front.h"

namespace kelvo {
namespace {

using namespace std::chrono_literals;
using namespace testing;

// The Content-Length of 7 matches the {"a":1} body; the Mcp-Session-Id header is there so tests
// can read it back.
const std::string kGeneralAnswer =
    "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nMcp-Session-Id: abc-1\r\nContent-Length: 7\r\n\r\n{\"a\":1}";

GeneralRequest general_post_to(const std::string& url) {
    GeneralRequest request;
    request.url = url;
    // The X-Token value has blanks around it and a CR and LF inside; the expected requests show it
    // sent as "t0ken", with blanks trimmed and the line breaks removed.
    request.headers = {{"Content-Type", "application/json"}, {"X-Token", " t0k\ren\n "}};
    request.body = "{\"q\":1}";
    request.timeout_seconds = 10;
    return request;
}

TEST(GeneralRequest, SendsThePathAndHeadersAsGivenAndHandsBackTheHeaders) {
    ScriptServer server({read_request(), send(kGeneralAnswer)});
    // A path ending in /api stays whole (a model server's address would lose it).
    auto response = send_general_request(general_post_to(server.url() + "/tools/api"), nullptr);
    ASSERT_TRUE(response.ok()) << response.error();
    EXPECT_EQ(response->status, 200);
    // Header lookup ignores case: "mcp-session-id" finds the Mcp-Session-Id the server sent.
    EXPECT_EQ(response->header("mcp-session-id"), "abc-1");
    EXPECT_EQ(response->header("content-type"), "application/json");
    EXPECT_EQ(response->header("x-missing"), std::nullopt);
    EXPECT_EQ(read_rest(response->body), "{\"a\":1}");
    ASSERT_TRUE(server.wait_until_done());
    // The exact request: Host with the port, a fixed User-Agent, Accept and Connection: close come
    // before the caller's headers, and Content-Length is computed from the 7-byte body.
    EXPECT_EQ(server.requests(),
              std::vector<std::string>{"POST /tools/api HTTP/1.1\r\nHost: 127.0.0.1:" + std::to_string(server.port()) +
                                       "\r\nUser-Agent: kelvo/0.1.1-alpha\r\nAccept: */*\r\nConnection: close\r\n"
                                       "Content-Type: application/json\r\nX-Token: t0ken\r\nContent-Length: 7\r\n\r\n"
                                       "{\"q\":1}"});
}

TEST(GeneralRequest, CurlIsToldTheSameRequest) {
    GeneralRequest request = general_post_to("https://tools.example:8443/mcp");
    request.headers.emplace_back("Accept", "application/json, text/event-stream");
    request.verify_tls = false;
    EXPECT_EQ(general_curl_config(request),
              "silent\nshow-error\nno-buffer\nraw\ninclude\nsuppress-connect-headers\n"
              "connect-timeout = 10\nspeed-limit = 1\nspeed-time = 10\nheader = \"Expect:\"\n"
              "header = \"Content-Type: application/json\"\nheader = \"X-Token: t0ken\"\n"
              "header = \"Accept: application/json, text/event-stream\"\n"
              "request = \"POST\"\ndata-raw = \"{\\\"q\\\":1}\"\ninsecure\nurl = \"https://tools.example:8443/mcp\"\n");

    GeneralRequest goodbye;
    goodbye.method = "DELETE";
    goodbye.url = "https://tools.example/mcp";
    goodbye.timeout_seconds = 2;
    // Without a body there is no Content-Type or data-raw line, and the 2 s timeout appears as
    // both connect-timeout and speed-time.
    EXPECT_EQ(general_curl_config(goodbye),
              "silent\nshow-error\nno-buffer\nraw\ninclude\nsuppress-connect-headers\n"
              "connect-timeout = 2\nspeed-limit = 1\nspeed-time = 2\nheader = \"Expect:\"\nheader = \"Accept: */*\"\n"
              "request = \"DELETE\"\nurl = \"https://tools.example/mcp\"\n");
}

TEST(GeneralRequest, HttpsGoesThroughCurl) {
    // Needs socat and openssl for the TLS front; without them the test is skipped.
    if (!tls_front_available()) GTEST_SKIP() << "socat or openssl is not installed";
    ScriptServer server({read_request(), send(kGeneralAnswer)});
    TlsFront front(server.port());
    ASSERT_TRUE(front.started());
    GeneralRequest request = general_post_to(front.url() + "/mcp");
    // The front's certificate is self-signed, so verification is turned off for this request.
    request.verify_tls = false;
    auto response = send_general_request(request, nullptr);
    ASSERT_TRUE(response.ok()) << response.error();
    EXPECT_EQ(response->header("mcp-session-id"), "abc-1");
    EXPECT_EQ(read_rest(response->body), "{\"a\":1}");
    ASSERT_TRUE(server.wait_until_done());
    ASSERT_EQ(server.requests().size(), 1u);
    EXPECT_TRUE(server.requests()[0].starts_with("POST /mcp HTTP/1.1\r\n")) << server.requests()[0];
    // The cleaned X-Token header also reaches the server when the request goes through curl.
    EXPECT_NE(server.requests()[0].find("\r\nX-Token: t0ken\r\n"), std::string::npos) << server.requests()[0];
}

TEST(GeneralRequest, AddressesThatCannotBeUsed) {
    struct Case {
        std::string url;
        std::string message;
    };
    // Each address fails before any connection: an unsupported scheme, no scheme at all, an empty
    // host, and a port above 65535.
    const std::vector<Case> cases = {
        {"ftp://127.0.0.1/mcp", "Unsupported address scheme 'ftp'. Use http:// or https://."},
        {"127.0.0.1:3000/mcp", "The address 127.0.0.1:3000/mcp has no http:// or https://."},
        {"http:///mcp", "The address http:///mcp has no host name."},
        {"http://127.0.0.1:99999/mcp", "Invalid port in the server address."},
    };
    for (const Case& c : cases) {
        const auto response = send_general_request(general_post_to(c.url), nullptr);
        ASSERT_FALSE(response.ok()) << c.url;
        EXPECT_EQ(response.error(), c.message) << c.url;
    }
}

}  // namespace
}  // namespace kelvo
