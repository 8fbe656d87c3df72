// The pool of tool servers the app's jobs use: by id, from several threads, quiet when told to
// stop and telling when a server ends by itself.
#include <gtest/gtest.h>

#include <condition_variable>
#include <atomic>
#include <thread>

#include "jobs/tool_server_pool.h"
#include "mcp/mcp_test_support.h"
#include "support/temp_folder.h"

namespace kelvo {
namespace {

using namespace testing;

// Gives a fake tool server its own id and a pid file, so a test can read its process id from that
// file and check whether the process is gone.
ToolServer pool_fake_with_pid(const std::string& id, const std::string& pid_file, std::vector<std::string> options = {}) {
    options.insert(options.end(), {"--pid-file", pid_file});
    ToolServer server = fake_server(options);
    server.id = id;
    return server;
}

// The fake offers five tools; a call is routed by server id and tool name, and the echo tool
// answers "Echo: " followed by the message.
TEST(ToolServerPool, StartsCallsRestartsAndStops) {
    TempFolder folder;
    ToolServerPool pool;
    const auto tools = pool.start(pool_fake_with_pid("a", folder / "a1"), 10s, nullptr);
    ASSERT_TRUE(tools.ok()) << tools.error();
    EXPECT_EQ(tools->size(), 5u);
    EXPECT_TRUE(pool.running("a"));
    const auto said = pool.call("a", "echo", JsonValue::object({{"message", "hi"}}), 10s, nullptr);
    ASSERT_TRUE(said.ok()) << said.error();
    EXPECT_EQ(said->text, "Echo: hi");

    // Starting the same id again ends the first one.
    const pid_t first = pid_in(folder / "a1");
    // A second start under id "a" has ended the first process by the time it returns, and calls by
    // that id then reach the new process.
    ASSERT_TRUE(pool.start(pool_fake_with_pid("a", folder / "a2"), 10s, nullptr).ok());
    EXPECT_TRUE(process_gone(first));
    const pid_t second = pid_in(folder / "a2");
    EXPECT_FALSE(process_gone(second));
    EXPECT_TRUE(pool.call("a", "echo", JsonValue::object({{"message", "again"}}), 10s, nullptr).ok());

    // After stop, calls by the id fail with a message naming it, yet the lines the server left
    // stay readable through error_lines; an id never started gives an empty list rather than a
    // failure.
    pool.stop("a");
    EXPECT_TRUE(process_gone(second));
    EXPECT_FALSE(pool.running("a"));
    EXPECT_EQ(pool.call("a", "echo", JsonValue::object(), 10s, nullptr).error(), "The tool server \"a\" is not running.");
    EXPECT_EQ(pool.error_lines("a"), (std::vector<std::string>{"fake tool server ready"}));
    EXPECT_TRUE(pool.error_lines("never-started").empty());
}

// fake_server uses the id "fake" unless it is set. A server that exits before it is ready gives an
// error with its exit status and the line it wrote, and that line is still kept for the id.
TEST(ToolServerPool, AFailedStartKeepsItsErrorLines) {
    ToolServerPool pool;
    ToolServer broken = fake_server({"--exit-at-once", "1", "missing setting FOO"});
    const auto tools = pool.start(broken, 10s, nullptr);
    EXPECT_EQ(tools.error(), "The server ended with status 1 before it was ready: missing setting FOO");
    EXPECT_FALSE(pool.running("fake"));
    EXPECT_EQ(pool.error_lines("fake"), (std::vector<std::string>{"missing setting FOO"}));

    // A handle cancelled before the start makes it return "Stopped.". A server that never answers
    // fails once the wait passes, and the message gives the wait in seconds, so 300 ms shows as
    // 0.3 s.
    auto cancel = std::make_shared<CancelHandle>();
    cancel->cancel();
    EXPECT_EQ(pool.start(fake_server(), 10s, cancel).error(), "Stopped.");
    EXPECT_EQ(pool.start(fake_server({"--silent"}), 300ms, nullptr).error(), "The server did not answer within 0.3 s.");
}

// on_end is called from another thread, so the reports are guarded by a mutex and the test waits
// on a condition variable rather than for a fixed time.
TEST(ToolServerPool, ServersEndingByThemselvesAreReportedAndStoppedOnesAreNot) {
    std::mutex mutex;
    std::condition_variable told;
    std::vector<std::string> reports;
    ToolServerPool pool;
    pool.on_end([&](const std::string& id, const std::string& message) {
        const std::lock_guard<std::mutex> lock(mutex);
        reports.push_back(id + ": " + message);
        told.notify_all();
    });
    ToolServer ending = fake_server({"--end-after", "300", "1", "Error: token expired"});
    ending.id = "ending";
    ToolServer quiet = fake_server();
    quiet.id = "quiet";
    ASSERT_TRUE(pool.start(ending, 10s, nullptr).ok());
    ASSERT_TRUE(pool.start(quiet, 10s, nullptr).ok());
    // Stopped by the pool, so it must never reach on_end even though its process ends.
    pool.stop("quiet");
    {
        std::unique_lock<std::mutex> lock(mutex);
        ASSERT_TRUE(told.wait_for(lock, 10s, [&] { return !reports.empty(); }));
    }
    // The extra wait gives a wrong report for "quiet" time to arrive before the list is checked
    // against its single entry.
    std::this_thread::sleep_for(200ms);
    const std::lock_guard<std::mutex> lock(mutex);
    EXPECT_EQ(reports, (std::vector<std::string>{"ending: The server ended with status 1: Error: token expired"}));
}

// The callback stops the very server it is told about, which must not block the pool; the loop
// waits up to 500 × 10 ms, five seconds in all.
TEST(ToolServerPool, ACallbackMayStopTheServerItIsToldAbout) {
    ToolServerPool pool;
    std::atomic<bool> stopped{false};
    pool.on_end([&](const std::string& id, const std::string&) {
        pool.stop(id);
        stopped = true;
    });
    ASSERT_TRUE(pool.start(fake_server({"--end-after", "100", "2", "bye"}), 10s, nullptr).ok());
    for (int i = 0; i < 500 && !stopped; ++i) std::this_thread::sleep_for(10ms);
    EXPECT_TRUE(stopped);
    EXPECT_FALSE(pool.running("fake"));
}

// Eight threads, even ones on "one" and odd ones on "two", make five calls each, 40 in all. An
// answer counts only if it echoes that thread's own message, so no reply may go to the wrong
// caller.
TEST(ToolServerPool, ManyThreadsShareTheServers) {
    ToolServerPool pool;
    ToolServer one = fake_server();
    one.id = "one";
    ToolServer two = fake_server();
    two.id = "two";
    ASSERT_TRUE(pool.start(one, 10s, nullptr).ok());
    ASSERT_TRUE(pool.start(two, 10s, nullptr).ok());
    std::atomic<int> right{0};
    std::vector<std::thread> threads;
    for (int i = 0; i < 8; ++i) {
        threads.emplace_back([&, i] {
            const std::string id = i % 2 == 0 ? "one" : "two";
            const std::string message = id + "-" + std::to_string(i);
            for (int round = 0; round < 5; ++round) {
                const auto said = pool.call(id, "echo", JsonValue::object({{"message", message}}), 10s, nullptr);
                if (said.ok() && said->text == "Echo: " + message) ++right;
            }
        });
    }
    for (std::thread& thread : threads) thread.join();
    EXPECT_EQ(right.load(), 40);
    pool.stop_all();
    EXPECT_FALSE(pool.running("one"));
    EXPECT_FALSE(pool.running("two"));
}

}  // namespace
}  // namespace kelvo
