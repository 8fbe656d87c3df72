// Chats with an https:// server through a real TLS front: the same pieces, stops and failures as
// over plain HTTP.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "backend/stream_lines.h"
#include "backend_test_support.h"
#include "support/tls_front.h"

namespace kelvo {
namespace {

using namespace std::chrono_literals;
using namespace testing;

// kHead is the status line and headers of an event stream. kBefore is one data event whose delta
// carries the piece "Before".
const std::string kHead = "HTTP/1.1 200 OK\r\nContent-Type: text/event-stream\r\n\r\n";
const std::string kBefore = "data: {\"choices\":[{\"delta\":{\"content\":\"Before\"}}]}\n\n";

// The fixture skips every test when tls_front_available reports false, before any server is
// started.
class HttpsChat : public ::testing::Test {
protected:
    void SetUp() override {
        if (!tls_front_available()) GTEST_SKIP() << "socat or openssl is not installed (scripts/setup.sh installs them)";
    }
};

TEST_F(HttpsChat, AnEndlessLineStopsAtTheLineLimit) {
    // After one good event, the backend sends 17 << 20 (17 MiB) colons with no newline, then the
    // newline. The run must end with kStreamLineTooLong, keeping only "Before".
    ScriptServer backend({read_request(), send(kHead + kBefore), send_repeated(':', 17u << 20), send("\n")});
    TlsFront front(backend.port());
    ASSERT_TRUE(front.started());
    ChatSetup setup;
    setup.verify_tls = false;
    const ChatRun run = chat_with(front.url(), setup);
    EXPECT_EQ(run.outcome(), kStreamLineTooLong);
    EXPECT_EQ(run.text(), "Before");
}

TEST_F(HttpsChat, AnEndpointThatNeverAnswersTimesOut) {
    ScriptServer backend({read_request(), hold_open()});
    TlsFront front(backend.port());
    ASSERT_TRUE(front.started());
    ChatSetup setup;
    setup.verify_tls = false;
    setup.timeout = 1;
    const ChatRun run = chat_with(front.url(), setup);
    // rfind with position 0 is a prefix test: the outcome must begin with the timeout message,
    // since hold_open never answers and the timeout is one.
    EXPECT_EQ(run.outcome().rfind("The server sent nothing for too long (timeout)", 0), 0u) << run.outcome();
}

TEST_F(HttpsChat, StoppingAStreamedReplyKillsCurlAtOnce) {
    ScriptServer backend({read_request(), send(kHead + kBefore), hold_open()});
    TlsFront front(backend.port());
    ASSERT_TRUE(front.started());
    ChatSetup setup;
    setup.verify_tls = false;
    setup.timeout = 600;
    // The first piece cancels the run. With a 600 timeout, finishing within 30 s shows that the
    // cancel, and not the timeout, ended it.
    setup.on_piece = [&](const std::string&) { setup.cancel->cancel(); };
    const auto start = std::chrono::steady_clock::now();
    const ChatRun run = chat_with(front.url(), setup);
    EXPECT_LT(std::chrono::steady_clock::now() - start, 30s);
    EXPECT_EQ(run.text(), "Before");
    EXPECT_TRUE(setup.cancel->is_cancelled());
}

}  // namespace
}  // namespace kelvo
