// Stopping a request from another thread, and body pieces reaching the caller while the server
// is still holding back the rest.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "http/http_test_support.h"

namespace kelvo {
namespace {

using namespace std::chrono_literals;
using namespace testing;
using Clock = std::chrono::steady_clock;

// Long enough that only the cancel can end the waits below.
constexpr std::uint32_t kLongTimeout = 600;
constexpr auto kFarBelowTheTimeout = 60s;

TEST(Cancel, ACancelFromAnotherThreadEndsTheWaitForTheHead) {
    ScriptServer server({read_request(), mark(1), hold_open()});
    RequestSetup setup;
    setup.timeout = kLongTimeout;
    std::thread canceller([&] {
        if (server.wait_for_mark(1)) setup.cancel->cancel();
    });
    const auto start = Clock::now();
    const auto result = request_to(server, setup);
    const auto waited = Clock::now() - start;
    canceller.join();
    EXPECT_EQ(failure_of(result), "Cancelled");
    EXPECT_LT(waited, kFarBelowTheTimeout);
}

TEST(Cancel, ACancelFromAnotherThreadEndsABlockedBodyRead) {
    struct Case {
        std::string name;
        std::string head_and_start;
        std::string rest;  // what the reads after the cancel give
    };
    const std::vector<Case> cases = {
        // Inside a chunk the cut-off connection is a failure, which the cancel turns into "Cancelled".
        {"chunked", "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n64\r\nfirst", "error: Cancelled"},
        // The other framings just end; the caller sees the cancel flag.
        {"content length", "HTTP/1.1 200 OK\r\nContent-Length: 100\r\n\r\nfirst", ""},
        {"until close", "HTTP/1.1 200 OK\r\n\r\nfirst", ""},
    };
    for (const Case& c : cases) {
        ScriptServer server({read_request(), send(c.head_and_start), hold_open()});
        RequestSetup setup;
        setup.timeout = kLongTimeout;
        auto response = request_to(server, setup);
        ASSERT_TRUE(response.ok()) << c.name << ": " << response.error();
        char buffer[64];
        auto first = response->body.read(buffer, sizeof buffer);
        ASSERT_TRUE(first.ok()) << c.name;
        EXPECT_EQ(std::string(buffer, *first), "first") << c.name;

        std::thread canceller([&] {
            // Give the reader time to block; the outcome is the same if it has not yet.
            std::this_thread::sleep_for(50ms);
            setup.cancel->cancel();
        });
        const auto start = Clock::now();
        const std::string rest = read_rest(response->body);
        const auto waited = Clock::now() - start;
        canceller.join();
        EXPECT_EQ(rest, c.rest) << c.name;
        EXPECT_TRUE(setup.cancel->is_cancelled());
        EXPECT_LT(waited, kFarBelowTheTimeout) << c.name;
    }
}

TEST(Cancel, ARequestCancelledBeforeItStartsSendsNothing) {
    ScriptServer server({read_request()});
    RequestSetup setup;
    setup.cancel->cancel();
    EXPECT_EQ(failure_of(request_to(server, setup)), "Cancelled");
    ASSERT_TRUE(server.wait_until_done());
    EXPECT_TRUE(server.requests().empty());
}

TEST(Cancel, FailuresAfterTheCancelReadCancelled) {
    // The server really does fail (it closes mid-chunk), but the user asked to stop first.
    ScriptServer server({read_request(), send("HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n9\r\nabc")});
    RequestSetup setup;
    auto response = request_to(server, setup);
    ASSERT_TRUE(response.ok()) << response.error();
    setup.cancel->cancel();
    const std::string rest = read_rest(response->body);
    EXPECT_TRUE(rest.ends_with("error: Cancelled")) << rest;
}

TEST(Streaming, APieceReachesTheCallerWhileTheServerHoldsBackTheNext) {
    const std::string piece1 =
        "data: {\"choices\":[{\"index\":0,\"delta\":{\"content\":\"\xe6\x88\x91\xe6\x98\xaf\"},"
        "\"finish_reason\":null}]}\n\n";
    const std::string piece2 = "data: {\"choices\":[{\"index\":0,\"delta\":{},\"finish_reason\":\"stop\"}]}\n\n"
                               "data: [DONE]\n\n";
    struct Case {
        std::string name;
        std::string first;  // head and the first piece as framed
        std::string second;
    };
    const std::vector<Case> cases = {
        {"chunked", "HTTP/1.1 200 OK\r\nContent-Type: text/event-stream\r\nTransfer-Encoding: chunked\r\n\r\n" +
                        chunked({piece1}),
         chunked({piece2}) + "0\r\n\r\n"},
        {"content length",
         "HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(piece1.size() + piece2.size()) + "\r\n\r\n" + piece1,
         piece2},
        {"until close", "HTTP/1.1 200 OK\r\nContent-Type: text/event-stream\r\n\r\n" + piece1, piece2},
    };
    for (const Case& c : cases) {
        ScriptServer server({read_request(), send(c.first), wait_gate(1), send(c.second)});
        auto response = request_to(server);
        ASSERT_TRUE(response.ok()) << c.name << ": " << response.error();

        // The server sends nothing more until the test opens the gate, so piece 1 must come
        // through on its own.
        std::string seen;
        char buffer[4096];
        for (int reads = 0; reads < 1000 && seen.size() < piece1.size(); ++reads) {
            auto got = response->body.read(buffer, sizeof buffer);
            ASSERT_TRUE(got.ok()) << c.name << ": " << got.error();
            if (*got == 0) break;
            seen.append(buffer, *got);
        }
        EXPECT_EQ(seen, piece1) << c.name;
        server.open_gate(1);
        EXPECT_EQ(read_rest(response->body), piece2) << c.name;
    }
}

std::size_t open_descriptors() {
    std::size_t count = 0;
    std::error_code ignored;
    for (auto it = std::filesystem::directory_iterator("/dev/fd", ignored);
         it != std::filesystem::directory_iterator(); it.increment(ignored)) {
        ++count;
    }
    return count;
}

TEST(Cancel, EveryWayAnExchangeEndsGivesBackItsSockets) {
    // The cancel handles outlive their exchanges, as they do in the jobs that hold them.
    std::vector<std::shared_ptr<CancelHandle>> handles;
    const std::size_t before = open_descriptors();
    {
        const auto run = [&](ServerScript script, bool cancel_first, bool read_body) {
            ScriptServer server(std::move(script));
            RequestSetup setup;
            setup.timeout = 5;
            if (cancel_first) setup.cancel->cancel();
            handles.push_back(setup.cancel);
            auto response = request_to(server, setup);
            if (response.ok() && read_body) read_rest(response->body);
        };
        run({read_request(), send("HTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\nok")}, false, true);
        run({read_request(), send("HTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\n"), hold_open()}, false, false);
        run({read_request(), send("nonsense\r\n")}, false, false);
        run({read_request()}, true, false);
    }
    EXPECT_EQ(open_descriptors(), before);
}

}  // namespace
}  // namespace kelvo
