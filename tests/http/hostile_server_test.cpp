// Servers that are slow, broken or not HTTP at all: every one ends with its own message, and
// none can make the client read without bound.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "http/http_test_support.h"

namespace kelvo {
namespace {

using namespace std::chrono_literals;
using namespace testing;

// A chunked head with no content type; each case appends its own chunks or broken chunk data.
const std::string kChunkedHead = "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n";
// The exact sentence for a 1 s timeout, matching the setup.timeout = 1 that the tests using it
// set.
const std::string kTimeoutOf1 =
    "The server sent nothing for 1 s (timeout). Raise the timeout in Settings for slow models.";

std::string os_text(int code) { return std::string(std::strerror(code)) + " (os error " + std::to_string(code) + ")"; }

// A loopback socket bound to a port but not listening: connecting to it is refused.
class RefusingPort {
public:
    // The address is zeroed, so binding asks the kernel for a free loopback port, and getsockname
    // reads the chosen one back. The socket never listens, so connections to that port are
    // refused, and keeping it bound holds the port for the test's lifetime.
    RefusingPort() : fd_(::socket(AF_INET, SOCK_STREAM, 0)) {
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        ::bind(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address);
        ::getsockname(fd_, reinterpret_cast<sockaddr*>(&address), &length);
        port_ = ntohs(address.sin_port);
    }
    // Closing the socket gives the port back.
    ~RefusingPort() { ::close(fd_); }
    std::uint16_t port() const { return port_; }

private:
    int fd_;
    std::uint16_t port_ = 0;
};

TEST(HostileServer, FailuresBeforeTheHeadEndWithTheirMessages) {
    std::string many_headers;
    // Each line is only about 20 bytes, so no single line is too long; only the head's total size,
    // about 100 KB, can trip a limit, which is why this case expects "headers too large" rather
    // than the line message.
    for (int i = 0; i < 5000; ++i) many_headers += "X-Header-" + std::to_string(i) + ": value\r\n";
    struct Case {
        std::string name;
        ServerScript script;
        std::string message;
    };
    // Every case fails before the head is complete, so request_to itself returns the message. The
    // timeout applies mid-head as well; the first line decides whether the server speaks HTTP at
    // all.
    const std::vector<Case> cases = {
        {"accepts and never answers", {read_request(), hold_open()}, kTimeoutOf1},
        {"answers half a head, then nothing", {read_request(), send("HTTP/1.1 200 OK\r\nContent-"), hold_open()},
         kTimeoutOf1},
        {"closes without a word", {read_request()},
         "Connection problem: the server closed the connection without answering"},
        {"not an HTTP server", {read_request(), send("SSH-2.0-OpenSSH_9.6\r\n")},
         "Connection problem: the server did not answer with HTTP (check the address and port)"},
        {"status line without a code", {read_request(), send("HTTP/1.1\r\n\r\n")}, "Connection problem: bad HTTP status line"},
        {"head cut short", {read_request(), send("HTTP/1.1 200 OK\r\nContent-Length: 5\r\n")},
         "Connection problem: truncated HTTP headers"},
        {"a 70,000-byte header line",
         {read_request(), send("HTTP/1.1 200 OK\r\nX-Padding: " + std::string(70000, 'p') + "\r\n\r\n")},
         "Connection problem: a line from the server is too long (is this an HTTP server?)"},
        {"too many headers", {read_request(), send("HTTP/1.1 200 OK\r\n" + many_headers + "\r\n")},
         "Connection problem: HTTP headers too large"},
    };
    for (const Case& c : cases) {
        ScriptServer server(c.script);
        RequestSetup setup;
        setup.timeout = 1;
        EXPECT_EQ(failure_of(request_to(server, setup)), c.message) << c.name;
    }
}

TEST(HostileServer, FailuresInsideTheBodyEndWithTheirMessages) {
    struct Case {
        std::string name;
        ServerScript script;
        std::string body;  // what arrived, then "error: {message}"
    };
    // The hex size 10 announces 16 bytes but only 11 arrive. A close exactly where a chunk size
    // belongs ends the body cleanly with "whole" and no error text.
    const std::vector<Case> cases = {
        {"closes mid-chunk", {read_request(), send(kChunkedHead + "10\r\n{\"message\":")},
         "{\"message\":error: Connection problem: the connection closed in the middle of a reply"},
        {"closes where a chunk size belongs", {read_request(), send(kChunkedHead + chunked({"whole"}))}, "whole"},
        {"bad chunk size", {read_request(), send(kChunkedHead + "4\r\nfine\r\nnot-hex\r\nabc\r\n")},
         "fineerror: Connection problem: bad chunk size from the server"},
        {"goes quiet mid-body",
         {read_request(), send("HTTP/1.1 200 OK\r\nContent-Length: 100\r\n\r\npartial"), hold_open()},
         "partialerror: " + kTimeoutOf1},
        {"goes quiet in a stream", {read_request(), send(kChunkedHead + chunked({"data: {}\n\n"})), hold_open()},
         "data: {}\n\nerror: " + kTimeoutOf1},
    };
    for (const Case& c : cases) {
        ScriptServer server(c.script);
        RequestSetup setup;
        setup.timeout = 1;
        auto response = request_to(server, setup);
        // Each failure comes after a good head, so the request succeeds and the fault shows up
        // only while reading the body.
        ASSERT_TRUE(response.ok()) << c.name << ": " << response.error();
        EXPECT_EQ(read_rest(response->body), c.body) << c.name;
    }
}

TEST(HostileServer, AHugeLineIsRefusedWithoutBeingReadWhole) {
    // 17 MiB without a line feed where a status line, a header or a chunk size belongs.
    const std::uint64_t huge = 17u << 20;
    const std::string too_long = "Connection problem: a line from the server is too long (is this an HTTP server?)";
    struct Case {
        std::string name;
        std::string before;
        bool in_body;
    };
    // The first two places fail while the head is read; chunk size and trailer lines come after
    // the head and show up in the body.
    const std::vector<Case> cases = {
        {"status line", "", false},
        {"header", "HTTP/1.1 200 OK\r\nX-Endless: ", false},
        {"chunk size", kChunkedHead + "1\r\n", true},
        {"trailer", kChunkedHead + "0\r\nX-Endless: ", true},
    };
    for (const Case& c : cases) {
        ScriptServer server({read_request(), send(c.before), send_repeated('7', huge)});
        {
            auto response = request_to(server);
            if (c.in_body) {
                ASSERT_TRUE(response.ok()) << c.name << ": " << response.error();
                const std::string body = read_rest(response->body);
                EXPECT_TRUE(body.ends_with("error: " + too_long)) << c.name;
                // Under 100 bytes means none of the huge line's bytes were handed on, only the
                // error text.
                EXPECT_LT(body.size(), 100u) << c.name;
            } else {
                EXPECT_EQ(failure_of(response), too_long) << c.name;
            }
        }  // the client lets go of the connection here
        ASSERT_TRUE(server.wait_until_done()) << c.name;
        EXPECT_TRUE(server.client_went_away()) << c.name;
        // The server sent fewer than the 17 MiB, so the client stopped reading and closed the
        // connection instead of draining the line.
        EXPECT_LT(server.bytes_sent(), huge) << c.name;
    }
}

TEST(HostileServer, AServerThatHangsUpOnTheRequestCausesNoBrokenPipeSignal) {
    // The server closes at once without reading; writing a large body into the closed connection
    // must fail as a message, not end the test program with SIGPIPE.
    ScriptServer server(ServerScript{});
    RequestSetup setup;
    // A 16 MiB body is too large to fit in the socket buffers, so the write is still going on when
    // the server closes.
    setup.body = std::string(16u << 20, 'b');
    const std::string message = failure_of(request_to(server, setup));
    EXPECT_TRUE(message.starts_with("Connection problem: ")) << message;
}

TEST(HostileServer, ConnectionRefusedIsAConnectFailure) {
    RefusingPort port;
    const std::string url = "http://127.0.0.1:" + std::to_string(port.port());
    EXPECT_EQ(failure_of(request_to(url)),
              "Cannot reach the server (" + os_text(ECONNREFUSED) + "). Check the address, port and network.");
}

// Backlog 0 and four non-blocking connects fill the listener's queue; the non-blocking flag lets
// each connect return without waiting.
TEST(HostileServer, AServerThatNeverAcceptsTimesOutTheConnect) {
    // A listener with a full queue drops new connection attempts, so the connect waits for its
    // limit: 1 s when the timeout is 0.
    const int listener = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    ASSERT_EQ(::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    ASSERT_EQ(::listen(listener, 0), 0);
    ASSERT_EQ(::getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length), 0);
    std::vector<int> fillers;
    for (int i = 0; i < 4; ++i) {
        const int filler = ::socket(AF_INET, SOCK_STREAM, 0);
        ::fcntl(filler, F_SETFL, O_NONBLOCK);
        ::connect(filler, reinterpret_cast<sockaddr*>(&address), sizeof address);
        fillers.push_back(filler);
    }
    RequestSetup setup;
    setup.timeout = 0;
    const std::string url = "http://127.0.0.1:" + std::to_string(ntohs(address.sin_port));
    // A timeout of 0 still gives the connect a 1 s limit, and the message names a timed-out
    // connection.
    EXPECT_EQ(failure_of(request_to(url, setup)),
              "Cannot reach the server (connection timed out). Check the address, port and network.");
    for (int filler : fillers) ::close(filler);
    ::close(listener);
}

TEST(HostileServer, AnUnknownHostIsNotFound) {
    // A label longer than 63 bytes is refused by the resolver itself, so no query leaves the
    // machine; the reserved .invalid name could never resolve anyway.
    const std::string host = std::string(64, 'n') + ".invalid";
    const std::string message = failure_of(request_to("http://" + host + ":80"));
    const std::string start = "Cannot find '" + host + "' (failed to lookup address information: ";
    EXPECT_TRUE(message.starts_with(start)) << message;
    EXPECT_TRUE(message.ends_with("). Check the address.")) << message;
    // Checks that the resolver's own reason sits between the fixed start and end, not an empty
    // pair of parentheses.
    EXPECT_GT(message.size(), start.size() + std::string("). Check the address.").size()) << message;
}

TEST(HostileServer, AHostWithANulByteIsNotFound) {
    // An 8-byte host with a NUL in the middle, which only a ServerAddress built by hand can carry.
    const std::string host = std::string("bad\0host", 8);
    Server server = server_at("http://x");
    ServerAddress address;
    address.host = host;
    address.authority = host;
    address.port = 80;
    // Calls send_request directly with the hand-built address, bypassing URL parsing; the lookup
    // must still fail with the full host named in the message.
    const auto result = send_request(server, address, "GET", "/api/tags", std::nullopt, 5,
                                     std::make_shared<CancelHandle>());
    ASSERT_FALSE(result.ok());
    EXPECT_TRUE(result.error().starts_with("Cannot find '" + host + "' (failed to lookup address information: "))
        << result.error();
}

}  // namespace
}  // namespace kelvo
