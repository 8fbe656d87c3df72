// Local tool servers that misbehave as real ones do, played by tests/mcp/fake_tool_server.py
// and small shell commands: starting, failing, paging, ending and being ended.
#include <gtest/gtest.h>

#include <condition_variable>
#include <cstdlib>
#include <mutex>
#include <thread>

#include "mcp/mcp_test_support.h"
#include "mcp/tool_connection.h"
#include "support/temp_folder.h"

namespace kelvo {
namespace {

using namespace testing;

// Runs the script through sh -c, so a test can play a server with a few shell commands.
ToolServer mcp_shell_server(const std::string& script) {
    ToolServer server;
    server.id = "shell";
    server.name = "Shell";
    server.command = {"sh", "-c", script};
    return server;
}

// Calls echo with the message "hi" under a 10 s limit and returns either the answer text or the
// call's failure.
Result<std::string> mcp_echo_through(ToolConnection& server) {
    auto said = server.call_tool("echo", JsonValue::object({{"message", "hi"}}), 10s, nullptr);
    if (!said) return said.failure();
    return said->text;
}

// Keeps the fake server's other settings, including the name Fake that the messages show, and
// replaces only the command.
ToolServer mcp_command_server(std::vector<std::string> command) {
    ToolServer server = fake_server();
    server.command = std::move(command);
    return server;
}

TEST(McpLocalServer, StartFailuresAreSentences) {
    struct Case {
        std::string name;
        ToolServer server;
        std::string message;
    };
    TempFolder folder;
    write_file(folder / "notes.txt", "not a program", 0644);
    // Each way a start can fail gets its own sentence. The cases are an empty command, a program
    // not found on PATH or at a path, and a file without execute permission (mode 0644). A nonzero
    // exit before the server is ready and a signal, named by number and description, each end with
    // the last error line.
    const std::vector<Case> cases = {
        {"empty command", mcp_command_server({}), "The tool server Fake has no command to run."},
        {"no program on PATH", mcp_command_server({"kelvo-no-such-program"}),
         "Could not start kelvo-no-such-program: no such program."},
        {"a path to nothing", mcp_command_server({"/nonexistent/server"}), "Could not start /nonexistent/server: no such program."},
        {"not a program", mcp_command_server({folder / "notes.txt"}),
         "Could not start " + (folder / "notes.txt") + ": permission denied."},
        {"exits at once", fake_server({"--exit-at-once", "3", "config error: no API token"}),
         "The server ended with status 3 before it was ready: config error: no API token"},
        {"killed at once", mcp_shell_server("echo 'about to crash' >&2; kill -SEGV $$"),
         "The server was stopped by signal 11 (Segmentation fault) before it was ready: about to crash"},
    };
    for (const Case& c : cases) {
        ToolConnection server(c.server);
        const Status started = server.start(10s, nullptr);
        ASSERT_FALSE(started.ok()) << c.name;
        EXPECT_EQ(started.error(), c.message) << c.name;
    }
}

TEST(McpLocalServer, TheErrorTailKeepsWhatTheServerSaid) {
    ToolConnection server(fake_server({"--exit-at-once", "1", "Error: cannot open /data"}));
    ASSERT_FALSE(server.start(10s, nullptr).ok());
    EXPECT_EQ(server.error_lines(), (std::vector<std::string>{"Error: cannot open /data"}));

    ToolConnection chatty(mcp_shell_server("for i in $(seq 1 250); do echo \"line $i\" >&2; done; exit 2"));
    const Status started = chatty.start(10s, nullptr);
    EXPECT_EQ(started.error(), "The server ended with status 2 before it was ready: line 250");
    const std::vector<std::string> lines = chatty.error_lines();
    ASSERT_EQ(lines.size(), 200u);
    EXPECT_EQ(lines.front(), "line 51");
    EXPECT_EQ(lines.back(), "line 250");
}

TEST(McpLocalServer, TextThatIsNotJsonIsKeptAndNamed) {
    // A server that prints a greeting and then works: the greeting goes to the error tail.
    ToolConnection greeting(fake_server({"--garbage", "Welcome to the fake server!"}));
    const Status started = greeting.start(10s, nullptr);
    ASSERT_TRUE(started.ok()) << started.error();
    const std::vector<std::string> lines = greeting.error_lines();
    ASSERT_FALSE(lines.empty());
    // Lines on standard output that are not JSON are kept in the error tail with a "stdout: "
    // prefix.
    EXPECT_EQ(lines.front(), "stdout: Welcome to the fake server!");
    const auto said = mcp_echo_through(greeting);
    ASSERT_TRUE(said.ok()) << said.error();
    EXPECT_EQ(*said, "Echo: hi");

    // One that prints text and never answers: the time limit's message names the text.
    ToolConnection silent(mcp_shell_server("echo 'Listening on port 8080'; exec sleep 30"));
    const auto before = std::chrono::steady_clock::now();
    // exec makes sleep replace the shell, so the process stays silent for 30 s. The 0.5 s in the
    // message comes from this 500 ms limit.
    const Status timed_out = silent.start(500ms, nullptr);
    EXPECT_EQ(timed_out.error(),
              "The server did not answer within 0.5 s. Its first line that is not JSON: Listening on port 8080");
    EXPECT_LT(std::chrono::steady_clock::now() - before, 2s);
}

TEST(McpLocalServer, TheEnvironmentIsKelvosWithTheServersOnTop) {
    ::setenv("KELVO_MCP_TEST_SHARED", "from kelvo", 1);
    ::setenv("KELVO_MCP_TEST_KELVO_ONLY", "kept", 1);
    ToolServer with_env = fake_server();
    // The server's entries override variables of the same name and add new ones; the rest of
    // Kelvo's environment passes through unchanged.
    with_env.env = {{"KELVO_MCP_TEST_SHARED", "from the server"}, {"KELVO_MCP_TEST_SERVER_ONLY", "added"}};
    ToolConnection server(with_env);
    ASSERT_TRUE(server.start(10s, nullptr).ok());
    for (const auto& [name, value] : std::vector<std::pair<std::string, std::string>>{
             {"KELVO_MCP_TEST_SHARED", "from the server"},
             {"KELVO_MCP_TEST_KELVO_ONLY", "kept"},
             {"KELVO_MCP_TEST_SERVER_ONLY", "added"}}) {
        // The fake's env tool answers with the value of the named variable in its own process.
        const auto read = server.call_tool("env", JsonValue::object({{"name", name}}), 10s, nullptr);
        ASSERT_TRUE(read.ok()) << read.error();
        EXPECT_EQ(read->text, value) << name;
    }
}

TEST(McpLocalServer, RequestsFromTheServerAreAnswered) {
    // The fake asks for a ping and a sampling request before it answers initialize, and refuses
    // to start unless the ping got an empty result and the sampling request -32601.
    ToolConnection server(fake_server({"--ask-first"}));
    const Status started = server.start(10s, nullptr);
    ASSERT_TRUE(started.ok()) << started.error();
}

TEST(McpLocalServer, ToolListPagesAreFollowedAndALoopIsCaught) {
    // Taken together, the three pages give t1, t2 and t3, in page order.
    ToolConnection paged(fake_server({"--pages", "3"}));
    ASSERT_TRUE(paged.start(10s, nullptr).ok());
    const auto tools = paged.list_tools(10s, nullptr);
    ASSERT_TRUE(tools.ok()) << tools.error();
    std::vector<std::string> names;
    for (const ToolInfo& tool : *tools) names.push_back(tool.name);
    EXPECT_EQ(names, (std::vector<std::string>{"t1", "t2", "t3"}));

    // A server that hands back the same cursor would be followed forever; list_tools stops with a
    // sentence instead.
    ToolConnection looping(fake_server({"--loop-cursor"}));
    ASSERT_TRUE(looping.start(10s, nullptr).ok());
    const auto endless = looping.list_tools(10s, nullptr);
    ASSERT_FALSE(endless.ok());
    EXPECT_EQ(endless.error(), "The server's list of tools does not end: it gives the same page again.");
}

TEST(McpLocalServer, ACallOutOfTimeIsCancelledAtTheServer) {
    ToolConnection server(fake_server());
    ASSERT_TRUE(server.start(10s, nullptr).ok());  // initialize is request 1
    // sleep outlasts the 300 ms limit, so the connection gives up and tells the server to cancel,
    // as the next call checks.
    const auto slow = server.call_tool("sleep", JsonValue::object({{"seconds", 5}}), 300ms, nullptr);
    EXPECT_EQ(slow.error(), "The tool did not answer within 0.3 s.");
    // The fake's cancelled tool reports the request id it was told to cancel: 2, the sleep call's
    // id.
    const auto cancelled = server.call_tool("cancelled", JsonValue::object(), 10s, nullptr);
    ASSERT_TRUE(cancelled.ok()) << cancelled.error();
    EXPECT_EQ(cancelled->text, "2");

    // 150,000 characters come back cut to the first 100,000, with a note line appended.
    const auto big = server.call_tool("big", JsonValue::object({{"count", 150000}}), 10s, nullptr);
    ASSERT_TRUE(big.ok()) << big.error();
    EXPECT_EQ(big->text, std::string(100000, 'x') + "\n[Cut at 100,000 characters.]");
}

TEST(McpLocalServer, StoppingEndsTheServerAndWhatItStarted) {
    TempFolder folder;
    // The fake writes its own pid, and the pid of a child it starts, into the folder, so the test
    // can watch both processes.
    ToolConnection server(fake_server({"--pid-file", folder / "pid", "--child-pid-file", folder / "child"}));
    ASSERT_TRUE(server.start(10s, nullptr).ok());
    const pid_t pid = pid_in(folder / "pid");
    const pid_t child = pid_in(folder / "child");
    ASSERT_GT(pid, 0);
    ASSERT_GT(child, 0);
    EXPECT_FALSE(process_gone(child));

    // A call still waiting when the server is stopped fails at once.
    std::thread waiting([&] {
        const auto slow = server.call_tool("sleep", JsonValue::object({{"seconds", 30}}), 30s, nullptr);
        EXPECT_EQ(slow.error(), "The tool server was stopped.");
    });
    // Gives the call time to be sent, so that it is really waiting when stop runs.
    std::this_thread::sleep_for(200ms);
    const auto before = std::chrono::steady_clock::now();
    server.stop();
    waiting.join();
    // For a server that ends when asked, stop and the failure of the waiting call both come well
    // within 1.5 s.
    EXPECT_LT(std::chrono::steady_clock::now() - before, 1500ms);
    EXPECT_TRUE(process_gone(pid));
    // The child may take longer to go, so it gets up to two seconds.
    EXPECT_TRUE(process_gone_within(child, 2s));
    // After stop, every call fails with the stopped sentence; the server is not restarted.
    EXPECT_EQ(mcp_echo_through(server).error(), "The tool server was stopped.");
}

TEST(McpLocalServer, AServerThatIgnoresSigtermIsKilledAfterTwoSeconds) {
    TempFolder folder;
    ToolConnection server(fake_server({"--pid-file", folder / "pid", "--ignore-term"}));
    ASSERT_TRUE(server.start(10s, nullptr).ok());
    const pid_t pid = pid_in(folder / "pid");
    ASSERT_GT(pid, 0);
    const auto before = std::chrono::steady_clock::now();
    server.stop();
    const auto took = std::chrono::steady_clock::now() - before;
    // A server that ignores SIGTERM is killed only after about two seconds, hence at least 1.9 s
    // and under 4 s.
    EXPECT_GE(took, 1900ms);
    EXPECT_LT(took, 4s);
    EXPECT_TRUE(process_gone(pid));
}

TEST(McpLocalServer, AnEndOfItsOwnIsReportedWithTheLastErrorLine) {
    std::mutex mutex;
    std::condition_variable told;
    std::vector<std::string> reports;
    // The fake ends by itself after starting, with status 4 and a last error line. The callback
    // receives the end message, and the mutex and condition variable hand it to the test thread.
    ToolConnection server(fake_server({"--end-after", "300", "4", "fatal: lost the database"}),
                          [&](const std::string& message) {
                              const std::lock_guard<std::mutex> lock(mutex);
                              reports.push_back(message);
                              told.notify_all();
                          });
    ASSERT_TRUE(server.start(10s, nullptr).ok());
    {
        std::unique_lock<std::mutex> lock(mutex);
        // Waits up to 10 s for a report; the predicate also covers a report that arrived before
        // the wait began.
        ASSERT_TRUE(told.wait_for(lock, 10s, [&] { return !reports.empty(); }));
    }
    EXPECT_EQ(reports, (std::vector<std::string>{"The server ended with status 4: fatal: lost the database"}));
    // Calls after the end fail with the same sentence as the report.
    EXPECT_EQ(mcp_echo_through(server).error(), "The server ended with status 4: fatal: lost the database");
    server.stop();
    // Stopping a server that has already ended adds no second report.
    EXPECT_EQ(reports.size(), 1u);
}

}  // namespace
}  // namespace kelvo
