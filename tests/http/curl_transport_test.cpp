// Exchanges through the real curl program: against the plain test servers (curl speaks http://
// as well, so every framing and failure can be checked byte for byte) and through a real TLS
// front with a self-signed certificate.
#include <gtest/gtest.h>

#include <dirent.h>
#include <sys/wait.h>

#include <chrono>
#include <cstdlib>
#include <thread>

#include "http/curl_transport.h"
#include "http/http_test_support.h"
#include "support/tls_front.h"

namespace kelvo {
namespace {

using namespace std::chrono_literals;
using namespace testing;

// std::system returns 0 only when the shell's command -v found curl, so the fixture can skip
// instead of failing where curl is absent.
bool curl_available() { return std::system("command -v curl >/dev/null 2>&1") == 0; }

// Assembles a request as the app does: a server for the URL and key, the certificate flag, the
// parsed address, and the body as a view into setup.body. An unparsable test address returns a
// RequestError with no status and never starts curl.
Result<HttpResponse, RequestError> through_curl(const std::string& url, const RequestSetup& setup = {},
                                                bool verify_tls = true) {
    Server server = server_at(url, setup.api_key);
    server.verify_tls = verify_tls;
    auto address = parse_server_address(url);
    if (!address) return RequestError{"bad test address: " + address.error(), std::nullopt};
    const std::optional<std::string_view> body =
        setup.body ? std::optional<std::string_view>(*setup.body) : std::nullopt;
    return send_request_through_curl(server, *address, setup.api_path, body, setup.timeout, setup.cancel);
}

// Counts the entries of /proc/self/fd, which include "." and ".." and the descriptor opendir
// itself holds; those extras are the same on each call, so only comparing two counts means
// anything. Without /proc it returns 0.
int open_descriptors() {
    int count = 0;
    if (DIR* dir = ::opendir("/proc/self/fd")) {
        while (::readdir(dir) != nullptr) ++count;
        ::closedir(dir);
    }
    return count;
}

// No child of this process is left unreaped.
bool no_zombie_children() { return ::waitpid(-1, nullptr, WNOHANG) <= 0; }

// Head of a chunked event stream; tests append chunked() pieces and the closing "0\r\n\r\n"
// themselves, or leave the close off to keep the stream unfinished.
const std::string kStreamHead = "HTTP/1.1 200 OK\r\nContent-Type: text/event-stream\r\nTransfer-Encoding: chunked\r\n\r\n";

// Every test in this fixture is skipped when curl cannot be found.
class CurlTransport : public ::testing::Test {
protected:
    void SetUp() override {
        if (!curl_available()) GTEST_SKIP() << "curl is not installed";
    }
};

// The body holds an escaped quote, a backslash, \n, non-ASCII text and #, all of which must reach
// the server unchanged. The request also must carry no Expect header, which the config's empty
// "Expect:" header line removes.
TEST_F(CurlTransport, TheBodyArrivesByteForByteAndTheReplyIsDecoded) {
    const std::string body = "{\"messages\":[{\"content\":\"quote \\\" backslash \\\\ line\\nfeed Grüße 日本 # end\"}]}";
    ScriptServer server({read_request(), send(kStreamHead + chunked({"data: one\n\n", "data: two\n\n"}) + "0\r\n\r\n")});
    RequestSetup setup;
    setup.body = body;
    setup.api_key = "sk-secret";
    auto response = through_curl(server.url(), setup);
    ASSERT_TRUE(response.ok()) << response.error();
    EXPECT_EQ(response->status, 200);
    EXPECT_EQ(read_rest(response->body), "data: one\n\ndata: two\n\n");  // chunks undone
    ASSERT_TRUE(server.wait_until_done());
    const std::string request = server.requests().at(0);
    EXPECT_EQ(request.rfind("POST /v1/chat/completions HTTP/1.1\r\n", 0), 0u) << request;
    // Everything after the first blank line of the recorded request is the body curl sent.
    EXPECT_EQ(request.substr(request.find("\r\n\r\n") + 4), body);
    EXPECT_NE(request.find("Authorization: Bearer sk-secret\r\n"), std::string::npos);
    EXPECT_NE(request.find("Content-Type: application/json\r\n"), std::string::npos);
    EXPECT_EQ(request.find("Expect:"), std::string::npos);
}

// wait_gate(1) holds the second chunk until the test opens gate 1, so the first read can return
// only if bytes are handed on as they arrive rather than after the reply ends.
TEST_F(CurlTransport, PiecesArriveBeforeTheServerHasFinished) {
    ScriptServer server({read_request(), send(kStreamHead + chunked({"data: first\n\n"})), wait_gate(1),
                         send(chunked({"data: second\n\n"}) + "0\r\n\r\n")});
    auto response = through_curl(server.url());
    ASSERT_TRUE(response.ok()) << response.error();
    char buffer[256];
    auto first = response->body.read(buffer, sizeof buffer);
    ASSERT_TRUE(first.ok());
    EXPECT_EQ(std::string(buffer, *first), "data: first\n\n");
    server.open_gate(1);  // only the client's receipt of the first piece lets the second go
    EXPECT_EQ(read_rest(response->body), "data: second\n\n");
}

TEST_F(CurlTransport, AReplyCutShortInAChunkEndsInCurlsSentence) {
    // The last chunk announces 0x20 = 32 bytes but only the 8 of "data: tw" follow before the
    // server closes.
    ScriptServer server({read_request(), send(kStreamHead + chunked({"data: one\n\n"}) + "20\r\ndata: tw")});
    auto response = through_curl(server.url());
    ASSERT_TRUE(response.ok()) << response.error();
    const std::string rest = read_rest(response->body);
    // The reader hands over every byte received, then appends "error: " and curl's exit 18
    // sentence without a line break; only the start is fixed, since curl's own detail follows.
    EXPECT_EQ(rest.rfind("data: one\n\ndata: twerror: curl failed (exit 18): ", 0), 0u) << rest;
}

TEST_F(CurlTransport, FailuresGiveTheirSentences) {
    {
        // Nothing listens on the port of a server that has gone.
        std::string url;
        {
            // The server is destroyed at the end of this block, so nothing listens on its port
            // when url is used.
            ScriptServer gone(ServerScript{});
            url = gone.url();
        }
        EXPECT_EQ(failure_of(through_curl(url)).rfind("Cannot reach the server (", 0), 0u);
    }
    {
        ScriptServer silent({read_request(), hold_open()});
        RequestSetup setup;
        // A 1 s timeout becomes curl's speed-time, so a server that only holds the connection open
        // ends in the timeout sentence within about a second.
        setup.timeout = 1;
        EXPECT_EQ(failure_of(through_curl(silent.url(), setup)).rfind("The server sent nothing for too long (timeout)", 0),
                  0u);
    }
    {
        // A 17 MiB header line: curl refuses it itself, long before it could be passed on whole.
        ScriptServer flood({read_request(), send("HTTP/1.1 200 OK\r\nX-Long: "), send_repeated('a', 17u << 20)});
        // Only the prefix is checked: which exit code curl picks for the oversized header is
        // curl's own choice.
        EXPECT_EQ(failure_of(through_curl(flood.url())).rfind("curl failed (exit ", 0), 0u);
    }
    {
        // A script with nothing but read_request closes without answering, which curl reports as
        // exit 52.
        ScriptServer empty({read_request()});
        EXPECT_EQ(failure_of(through_curl(empty.url())), "curl failed (exit 52): Empty reply from server");
    }
}

TEST_F(CurlTransport, ACancelKillsCurlAtOnceAndLeavesNothingBehind) {
    // Taken before the exchange so that, once everything is torn down, any descriptor left open
    // would show as a difference.
    const int descriptors = open_descriptors();
    {
        ScriptServer server({read_request(), send(kStreamHead + chunked({"data: first\n\n"})), hold_open()});
        RequestSetup setup;
        // A 600 s timeout means only the cancel can end the read within the 30 s bound checked
        // below.
        setup.timeout = 600;
        auto response = through_curl(server.url(), setup);
        ASSERT_TRUE(response.ok()) << response.error();
        char buffer[256];
        // Reading the first chunk first makes sure curl is running and streaming before the cancel
        // arrives.
        ASSERT_TRUE(response->body.read(buffer, sizeof buffer).ok());
        const auto start = std::chrono::steady_clock::now();
        // The canceller waits 100 ms so that the main thread is already blocked in read_rest when
        // cancel is called.
        std::thread canceller([&] {
            std::this_thread::sleep_for(100ms);
            setup.cancel->cancel();
        });
        const std::string rest = read_rest(response->body);
        canceller.join();
        EXPECT_LT(std::chrono::steady_clock::now() - start, 30s);
        // The first chunk was already taken, so all that remains is the error text for the cancel.
        EXPECT_EQ(rest, "error: Cancelled");
    }
    EXPECT_TRUE(no_zombie_children());
    // The error reader thread closes its end when curl is gone.
    for (int tries = 0; tries < 100 && open_descriptors() != descriptors; ++tries) std::this_thread::sleep_for(10ms);
    // The loop above polls for up to about a second, since the error reader thread may close its
    // end after the body reader returns.
    EXPECT_EQ(open_descriptors(), descriptors);
}

TEST_F(CurlTransport, TheKeyNeverShowsInAProcessListing) {
    // mark(1) tells the looker the request has arrived, so curl is running when ps runs;
    // wait_gate(1) holds the 204 until the listing is taken, keeping curl alive meanwhile.
    ScriptServer server({read_request(), mark(1), wait_gate(1), send("HTTP/1.1 204 No Content\r\n\r\n")});
    RequestSetup setup;
    setup.api_key = "sk-visible-nowhere";
    std::string listing;
    std::thread looker([&] {
        if (!server.wait_for_mark(1)) return;
        FILE* ps = ::popen("ps -eo args", "r");
        char buffer[4096];
        while (ps != nullptr && std::fgets(buffer, sizeof buffer, ps) != nullptr) listing += buffer;
        if (ps != nullptr) ::pclose(ps);
        server.open_gate(1);
    });
    auto response = through_curl(server.url(), setup);
    looker.join();
    ASSERT_TRUE(response.ok()) << response.error();
    // curl runs with "--config -", reading its options from standard input, so the key travels in
    // the config text and never in the argument list that ps shows.
    EXPECT_NE(listing.find("curl -q --config -"), std::string::npos) << listing;
    EXPECT_EQ(listing.find("sk-visible-nowhere"), std::string::npos);
}

TEST_F(CurlTransport, WithoutCurlTheUserIsToldToInstallIt) {
    const char* path = std::getenv("PATH");
    // PATH is saved and restored right after the call, before any expectation, so a failing check
    // cannot leave the process without its search path.
    const std::string saved = path != nullptr ? path : "";
    ::setenv("PATH", "/nonexistent", 1);
    // An https address is used because only https needs curl; the message comes back before any
    // connection is tried.
    const auto result = through_curl("https://127.0.0.1:9");
    ::setenv("PATH", saved.c_str(), 1);
    EXPECT_EQ(failure_of(result),
              "HTTPS addresses need the 'curl' command, which was not found. Install curl, or use an http:// address.");
}

TEST_F(CurlTransport, ARealTlsEndpoint) {
    // Both parts need the TLS front; without socat or openssl the test is skipped rather than
    // failed.
    if (!tls_front_available()) GTEST_SKIP() << "socat or openssl is not installed (scripts/setup.sh installs them)";
    {
        ScriptServer backend({read_request(), send(kStreamHead + chunked({"data: hi\n\n"}) + "0\r\n\r\n")});
        TlsFront front(backend.port());
        ASSERT_TRUE(front.started());
        // Verification is on by default, and the front's self-signed certificate makes curl fail
        // with the certificate advice sentence.
        const std::string message = failure_of(through_curl(front.url()));
        EXPECT_EQ(message.rfind("HTTPS certificate problem. If this server uses a self-signed certificate", 0), 0u)
            << message;
    }
    {
        ScriptServer backend({read_request(), send(kStreamHead + chunked({"data: first\n\n"})), wait_gate(1),
                              send(chunked({"data: second\n\n"}) + "0\r\n\r\n")});
        TlsFront front(backend.port());
        ASSERT_TRUE(front.started());
        RequestSetup setup;
        setup.body = "{\"q\":\"\\\" \\\\ \\n Grüße\"}";
        // With verification off, the same streaming and byte-for-byte body checks as over plain
        // http must hold through TLS.
        auto response = through_curl(front.url(), setup, false);
        ASSERT_TRUE(response.ok()) << response.error();
        char buffer[256];
        auto first = response->body.read(buffer, sizeof buffer);
        ASSERT_TRUE(first.ok());
        EXPECT_EQ(std::string(buffer, *first), "data: first\n\n");
        backend.open_gate(1);
        EXPECT_EQ(read_rest(response->body), "data: second\n\n");
        ASSERT_TRUE(backend.wait_until_done());
        const std::string request = backend.requests().at(0);
        EXPECT_EQ(request.substr(request.find("\r\n\r\n") + 4), *setup.body);
    }
}

}  // namespace
}  // namespace kelvo
