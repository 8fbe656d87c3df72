// What curl is told, and how its end becomes the user's sentence.
#include <gtest/gtest.h>

#include "http/curl_config.h"

namespace kelvo {
namespace {

// Sets only the three fields these tests vary; with the defaults, a call that gives just a URL
// describes a server with no key that checks certificates.
Server server_with(std::string url, std::string key = "", bool verify = true) {
    Server server;
    server.url = std::move(url);
    server.api_key = std::move(key);
    server.verify_tls = verify;
    return server;
}

// Parses the URL the way a real request would and passes the parsed address to curl_config; an
// address that does not parse throws, so the test fails loudly instead of comparing a config. The
// timeout defaults to 120, which is why the model-list config shows speed-time = 120.
std::string config_for(const Server& server, std::string_view api_path, std::optional<std::string_view> body,
                       std::uint32_t timeout = 120) {
    const Result<ServerAddress> address = parse_server_address(server.url);
    if (!address) throw std::runtime_error(address.error());
    return curl_config(server, *address, api_path, body, timeout);
}

// With no body there are no Content-Type, request or data-raw lines, and an empty key and
// verification on add no Authorization or insecure line. The server URL ends in /v1 and the path
// starts with /v1, yet the url line carries /v1 only once.
TEST(CurlConfig, AModelListIsAGetWithNoBodyLines) {
    EXPECT_EQ(config_for(server_with("https://api.example.com/v1"), "/v1/models", std::nullopt),
              "silent\nshow-error\nno-buffer\nraw\ninclude\nsuppress-connect-headers\n"
              "connect-timeout = 10\nspeed-limit = 1\nspeed-time = 120\n"
              "header = \"Expect:\"\nheader = \"Accept: */*\"\n"
              "url = \"https://api.example.com/v1/models\"\n");
}

// The timeout of 3 appears as both connect-timeout and speed-time, the key becomes a Bearer
// header, verify = false adds insecure, and the path is appended after the URL's own /proxy.
TEST(CurlConfig, AChatIsAPostWithItsBodyKeyAndCertificateRule) {
    const std::string config =
        config_for(server_with("https://host:8443/proxy", "sk-1", false), "/v1/chat/completions", "{\"a\":1}", 3);
    EXPECT_EQ(config,
              "silent\nshow-error\nno-buffer\nraw\ninclude\nsuppress-connect-headers\n"
              "connect-timeout = 3\nspeed-limit = 1\nspeed-time = 3\n"
              "header = \"Expect:\"\nheader = \"Accept: */*\"\n"
              "header = \"Content-Type: application/json\"\nrequest = \"POST\"\ndata-raw = \"{\\\"a\\\":1}\"\n"
              "header = \"Authorization: Bearer sk-1\"\n"
              "insecure\n"
              "url = \"https://host:8443/proxy/v1/chat/completions\"\n");
    // A zero timeout is written as 1 in both connect-timeout and speed-time, so curl is never
    // given a zero limit.
    EXPECT_NE(config_for(server_with("https://h"), "/x", std::nullopt, 0).find("connect-timeout = 1\nspeed-limit = 1\nspeed-time = 1\n"),
              std::string::npos);
}

TEST(CurlConfig, NothingInAValueCanAddAnOption) {
    // Each hostile value must stay inside its own quoted line: one line per option, no more.
    const std::vector<std::string> bodies = {"\"\ninsecure\nurl = \"http://evil\"", "\\\"\n#", "tab\there\rcr\vvt",
                                             "non-ASCII: Grüße 日本"};
    for (const std::string& body : bodies) {
        // The key holds a quote and a line feed followed by insecure, so both the key and every
        // body try to end their quoted value early.
        const std::string config = config_for(server_with("https://h", "k\"\ninsecure"), "/v1/chat/completions", body);
        std::size_t lines = 0;
        for (const char c : config) lines += c == '\n';
        // 16 is the line count of a POST with a key and verification on: six flags, three timing
        // lines, Expect, Accept, Content-Type, request, data-raw, Authorization and url.
        EXPECT_EQ(lines, 16u) << body;
        EXPECT_EQ(config.find("\ninsecure\n"), std::string::npos) << body;
    }
    // Backslash, quote, tab, line feed, carriage return and vertical tab become backslash escapes;
    // # is left as is, being inside the quotes.
    EXPECT_EQ(curl_quote("a\\b\"c\td\ne\rf\vg#"), "\"a\\\\b\\\"c\\td\\ne\\rf\\vg#\"");
}

TEST(CurlConfig, ExitStatusesBecomeSentences) {
    struct Case {
        bool exited;
        int status;
        std::string error_output;
        std::optional<std::string> message;
    };
    // Exit 0 gives no message. The detail is the first non-empty line of curl's error output with
    // leading blanks and the "curl: (N) " prefix removed: the exit 60 case drops "More details
    // here", the exit 56 case skips the blank first line. Exits 6 and 7 share the reach sentence,
    // 28 is the timeout and 60 the certificate advice; other codes get the generic form, with "no
    // details" for empty output. A curl that did not exit is "curl was stopped: " plus a detail,
    // empty for status 0.
    const std::vector<Case> cases = {
        {true, 0, "", std::nullopt},
        {true, 6, "curl: (6) Could not resolve host: nowhere.invalid\n",
         "Cannot reach the server (Could not resolve host: nowhere.invalid). Check the address, port and network."},
        {true, 7, "  curl: (7) Failed to connect to 127.0.0.1 port 9: Connection refused",
         "Cannot reach the server (Failed to connect to 127.0.0.1 port 9: Connection refused). Check the address, "
         "port and network."},
        {true, 28, "curl: (28) Operation too slow.\n",
         "The server sent nothing for too long (timeout): Operation too slow."},
        {true, 60, "curl: (60) SSL certificate problem: self-signed certificate\nMore details here\n",
         "HTTPS certificate problem. If this server uses a self-signed certificate, turn off \"Check certificate\" "
         "for it (Servers page, then e). curl said: SSL certificate problem: self-signed certificate"},
        {true, 56, "\n  something odd\n", "curl failed (exit 56): something odd"},
        {true, 3, "", "curl failed (exit 3): no details"},
        {false, 0, "", "curl was stopped: "},
    };
    // The status is streamed so a failing case names the exit code it came from.
    for (const Case& c : cases) EXPECT_EQ(curl_failure(c.exited, c.status, c.error_output), c.message) << c.status;
}

}  // namespace
}  // namespace kelvo
