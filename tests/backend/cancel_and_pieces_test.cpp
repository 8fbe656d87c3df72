// Pieces reach the caller the moment their line is in, and a cancel from another thread ends a
// reply at once with the text that arrived.
#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "backend_test_support.h"

namespace kelvo {
namespace {

using namespace testing;
using Clock = std::chrono::steady_clock;

// Only a cancel can end the waits below in time: the server would wait for ten minutes.
constexpr std::uint32_t kLongTimeout = 600;
// The cancel tests end in well under 5 seconds against a 600-second timeout. That shows the cancel
// ended the read, not the timeout.
constexpr auto kFarBelowTheTimeout = std::chrono::seconds(5);

// A streamed head with chunked transfer coding. The chunk bodies that follow are built with
// chunked().
const std::string kSseHead = "HTTP/1.1 200 OK\r\nContent-Type: text/event-stream\r\nTransfer-Encoding: chunked\r\n\r\n";
// The first event's data line ends with a single newline. The blank line that closes the event is
// held back in each case's second part, so a piece must be handed on as soon as its data line
// ends.
const std::string kFirstLine = "data: {\"choices\":[{\"index\":0,\"delta\":{\"content\":\"\xe6\x88\x91\xe6\x98\xaf\"},"
                               "\"finish_reason\":null}]}\n";
// The second event has finish_reason "stop" and already ends with its blank line.
const std::string kSecondLine =
    "data: {\"choices\":[{\"index\":0,\"delta\":{\"content\":\" Kelvo\"},\"finish_reason\":\"stop\"}]}\n\n";
// Ollama's NDJSON has one object per line. This one carries the same content as kFirstLine, with
// done false.
const std::string kOllamaFirst = R"({"model":"m","message":{"role":"assistant","content":")"
                                 "\xe6\x88\x91\xe6\x98\xaf" R"("},"done":false})" "\n";
// The closing done:true object has empty content, so the run still yields exactly two pieces.
const std::string kOllamaSecond = R"({"model":"m","message":{"role":"assistant","content":" Kelvo"},"done":false})"
                                  "\n" R"({"model":"m","message":{"role":"assistant","content":""},"done":true})" "\n";

struct Holdback {
    std::string name;
    ApiKind api;
    std::string first;   // head and bytes up to the end of the first line
    std::string second;  // the rest, sent only once the first piece is through
};

std::vector<Holdback> holdback_cases() {
    // A cut 20 bytes into the first line falls inside the data line. This makes the line span two
    // chunks.
    const std::string half = kFirstLine.substr(0, 20);
    const std::string other_half = kFirstLine.substr(20);
    const std::string sse = kSecondLine + "data: [DONE]\n\n";
    // In the CR LF case, the four extra bytes past the line's length cover the chunk's size line.
    // The chunk's closing CR LF therefore opens the second part. In the Content-Length case, the
    // length counts both parts, so the body is complete only after the second one. The "until
    // close" cases have neither length nor chunking.
    return {
        {"SSE, a chunk per line", ApiKind::OpenAI, kSseHead + chunked({kFirstLine}), chunked({"\n" + sse}) + "0\r\n\r\n"},
        {"SSE, the line split over two chunks", ApiKind::OpenAI, kSseHead + chunked({half, other_half}),
         chunked({"\n", sse}) + "0\r\n\r\n"},
        {"SSE, the chunk's CR LF held back", ApiKind::OpenAI, kSseHead + chunked({kFirstLine}).substr(0, kFirstLine.size() + 4),
         "\r\n" + chunked({"\n" + sse}) + "0\r\n\r\n"},
        {"SSE with content length", ApiKind::OpenAI,
         "HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(kFirstLine.size() + 1 + sse.size()) + "\r\n\r\n" +
             kFirstLine,
         "\n" + sse},
        {"SSE until close", ApiKind::OpenAI, "HTTP/1.1 200 OK\r\n\r\n" + kFirstLine, "\n" + sse},
        {"NDJSON, a chunk per line", ApiKind::Ollama,
         "HTTP/1.1 200 OK\r\nContent-Type: application/x-ndjson\r\nTransfer-Encoding: chunked\r\n\r\n" +
             chunked({kOllamaFirst}),
         chunked({kOllamaSecond}) + "0\r\n\r\n"},
        {"NDJSON until close", ApiKind::Ollama, "HTTP/1.1 200 OK\r\n\r\n" + kOllamaFirst, kOllamaSecond},
    };
}

TEST(ChatStream, APieceReachesOnTextWhileTheServerHoldsBackTheNextLine) {
    for (const Holdback& c : holdback_cases()) {
        // The server sends nothing more until on_text has the first piece: a client that waited
        // for more before handing it on would wait until the server gives up, and lose the rest.
        ScriptServer server({read_request(), send(c.first), wait_gate(1), send(c.second)});
        ChatSetup setup;
        setup.api = c.api;
        bool held_back_when_first_arrived = false;
        // Only the first piece opens the gate. server.finished() is checked before that, so it
        // shows whether the second part was still unsent when the piece arrived.
        setup.on_piece = [&](const std::string& piece) {
            if (piece != "\xe6\x88\x91\xe6\x98\xaf") return;
            held_back_when_first_arrived = !server.finished();
            server.open_gate(1);
        };
        const ChatRun run = chat_with(server, setup);
        EXPECT_EQ(run.outcome(), "ok") << c.name;
        EXPECT_EQ(run.pieces, (std::vector<std::string>{"\xe6\x88\x91\xe6\x98\xaf", " Kelvo"})) << c.name;
        EXPECT_TRUE(held_back_when_first_arrived) << c.name;
    }
}

// Signals from on_text to the thread that cancels.
class FirstPiece {
public:
    // The flag is set under the lock and the notify is sent after releasing it. A waiter therefore
    // sees the flag even if it starts waiting after the notify.
    void arrived() {
        {
            std::lock_guard lock(mutex_);
            arrived_ = true;
        }
        changed_.notify_all();
    }
    bool wait() {
        std::unique_lock lock(mutex_);
        // This returns false if kServerPatience passes with no piece. The predicate also covers
        // spurious wakeups.
        return changed_.wait_for(lock, kServerPatience, [&] { return arrived_; });
    }

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    bool arrived_ = false;
};

TEST(ChatCancel, ACancelFromAnotherThreadEndsABlockedReadWithTheTextSoFar) {
    for (const Holdback& c : holdback_cases()) {
        // The rest never comes: the server holds the connection open and says nothing.
        ScriptServer server({{read_request(), send(c.first), hold_open()}, {read_request(), hold_open()}});
        ChatSetup setup;
        setup.api = c.api;
        setup.timeout = kLongTimeout;
        FirstPiece first;
        setup.on_piece = [&](const std::string&) { first.arrived(); };
        Clock::time_point cancelled_at{};
        std::thread canceller([&] {
            // If no piece arrives, cancelled_at stays at its zero value, and the ASSERT below
            // reports that.
            if (!first.wait()) return;
            cancelled_at = Clock::now();
            setup.cancel->cancel();
        });
        const ChatRun run = chat_with(server, setup);
        const auto ended_at = Clock::now();
        canceller.join();
        // A cancel is not a failure: the run ends "ok" with only the first piece's text.
        EXPECT_EQ(run.outcome(), "ok") << c.name;
        EXPECT_EQ(run.text(), "\xe6\x88\x91\xe6\x98\xaf") << c.name;
        ASSERT_NE(cancelled_at, Clock::time_point{}) << c.name;
        EXPECT_LT(ended_at - cancelled_at, kFarBelowTheTimeout) << c.name;
        EXPECT_EQ(server.requests().size(), 1u) << c.name;
    }
}

TEST(ChatCancel, ACancelBeforeTheAnswerEndsQuietly) {
    for (const ApiKind api : {ApiKind::OpenAI, ApiKind::Ollama}) {
        // A second script would catch a question about the dialect, which a cancel must not ask.
        ScriptServer server({{read_request(), mark(1), hold_open()}, {read_request(), hold_open()}});
        ChatSetup setup;
        setup.api = api;
        setup.timeout = kLongTimeout;
        std::thread canceller([&] {
            if (server.wait_for_mark(1)) setup.cancel->cancel();
        });
        const ChatRun run = chat_with(server, setup);
        canceller.join();
        EXPECT_EQ(run.outcome(), "ok");
        EXPECT_TRUE(run.pieces.empty());
        EXPECT_EQ(server.requests().size(), 1u);
    }
}

TEST(ChatCancel, AChatCancelledBeforeItStartsSendsNothing) {
    ScriptServer server({read_request()});
    ChatSetup setup;
    // The handle is cancelled before send_chat is called, so no request reaches the server.
    setup.cancel->cancel();
    const ChatRun run = chat_with(server, setup);
    EXPECT_EQ(run.outcome(), "ok");
    EXPECT_TRUE(run.pieces.empty());
    EXPECT_TRUE(server.requests().empty());
}

TEST(ChatCancel, AWholeReplyCancelledWhileItArrivesEndsQuietly) {
    // The Content-Length of 1000 promises far more than is sent. The client is left waiting inside
    // a non-streamed body when the cancel comes.
    ScriptServer server({read_request(), send("HTTP/1.1 200 OK\r\nContent-Length: 1000\r\n\r\n{\"choices\":"), mark(1),
                         hold_open()});
    ChatSetup setup;
    setup.stream = false;
    setup.timeout = kLongTimeout;
    std::thread canceller([&] {
        if (server.wait_for_mark(1)) setup.cancel->cancel();
    });
    const ChatRun run = chat_with(server, setup);
    canceller.join();
    EXPECT_EQ(run.outcome(), "ok");
    // The partial body is never handed on as a piece.
    EXPECT_TRUE(run.pieces.empty());
}

TEST(ChatCancel, OneBackendServesSeveralThreadsAtOnce) {
    // One const backend is shared by all four threads. Each thread writes only its own slot of
    // texts and outcomes, so these need no lock.
    const HttpBackend backend;
    constexpr int kThreads = 4;
    std::vector<std::unique_ptr<ScriptServer>> servers;
    for (int i = 0; i < kThreads; ++i) {
        const std::string line = "data: {\"choices\":[{\"delta\":{\"content\":\"reply " + std::to_string(i) +
                                 "\"},\"finish_reason\":\"stop\"}]}\n\n";
        // Each server answers only after its request is read and its gate is opened.
        servers.push_back(std::make_unique<ScriptServer>(
            ServerScript{read_request(), wait_gate(1), send(kSseHead + chunked({line}) + "0\r\n\r\n")}));
    }
    std::vector<std::string> texts(kThreads);
    std::vector<std::string> outcomes(kThreads);
    std::vector<std::thread> threads;
    for (int i = 0; i < kThreads; ++i) {
        threads.emplace_back([&, i] {
            auto result = backend.send_chat(server_for(servers[i]->url(), ApiKind::OpenAI), "m", kQuestion,
                                            RequestOptions{}, std::make_shared<CancelHandle>(),
                                            [&](std::string_view piece) { texts[i] += piece; });
            outcomes[i] = result.ok() ? "ok" : result.error();
        });
    }
    // Every request is in flight before any is answered.
    for (auto& server : servers) server->open_gate(1);
    for (auto& thread : threads) thread.join();
    for (int i = 0; i < kThreads; ++i) {
        EXPECT_EQ(outcomes[i], "ok");
        EXPECT_EQ(texts[i], "reply " + std::to_string(i));
    }
}

}  // namespace
}  // namespace kelvo
