// server-everything, the protocol's own reference server, over standard input and output and over
// streamable HTTP: the same conversation either way.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <thread>

#include "mcp/mcp_test_support.h"
#include "support/temp_folder.h"
#include "mcp/tool_connection.h"

namespace kelvo {
namespace {

using namespace testing;

// The start limit covers launching the server; the call limit covers each list or tool call in
// these tests.
const auto kEverythingStartLimit = 30s;
const auto kEverythingCallLimit = 20s;

// Builds the {"message": ...} argument object that the echo tool takes.
JsonValue mcp_message_arguments(const std::string& message) { return JsonValue::object({{"message", message}}); }

// One server for every test of a transport: starting node costs about half a second.
class EverythingServer : public ::testing::TestWithParam<std::string> {
protected:
    // Runs once after every test of the suite. The connections are closed before the HTTP server
    // is reset, so no connection outlives the server it talks to.
    static void TearDownTestSuite() {
        connections().clear();
        http_server().reset();
    }

    // A function-local static keeps one connection per transport name for the whole suite, keyed
    // by the test parameter.
    static std::map<std::string, std::unique_ptr<ToolConnection>>& connections() {
        static std::map<std::string, std::unique_ptr<ToolConnection>> made;
        return made;
    }
    // The HTTP server is shared by the suite and made at most once, on the first http test that
    // needs it.
    static std::unique_ptr<EverythingOverHttp>& http_server() {
        static std::unique_ptr<EverythingOverHttp> server;
        return server;
    }

    // The connection of this test's transport, started on first use.
    ToolConnection* connection() {
        // operator[] adds an empty slot on first use. A failed start therefore leaves a null
        // entry, and the next test of that transport tries again.
        auto& made = connections()[GetParam()];
        if (made) return made.get();
        // stdio is the default; only the "http" parameter swaps in the address of the shared HTTP
        // server.
        ToolServer server = everything_over_stdio();
        if (GetParam() == "http") {
            if (!http_server()) http_server() = std::make_unique<EverythingOverHttp>();
            // When the HTTP server is not listening, the test fails with no connection, but the
            // server object is kept for the later tests.
            if (!http_server()->ready()) {
                ADD_FAILURE() << "server-everything did not start listening over HTTP";
                return nullptr;
            }
            server = everything_over_http(*http_server());
        }
        made = std::make_unique<ToolConnection>(server);
        // A failed start is reported and the connection dropped, so the caller gets nullptr and
        // stops at its ASSERT_NE.
        const Status started = made->start(kEverythingStartLimit, nullptr);
        if (!started) {
            ADD_FAILURE() << started.error();
            made.reset();
        }
        return made.get();
    }

    // Runs the install check before every test of both transports.
    void SetUp() override { ASSERT_TOOL_SERVERS_INSTALLED(); }
};

TEST_P(EverythingServer, ListsItsToolsAndRunsThem) {
    ToolConnection* server = connection();
    ASSERT_NE(server, nullptr);
    const auto tools = server->list_tools(kEverythingCallLimit, nullptr);
    ASSERT_TRUE(tools.ok()) << tools.error();
    EXPECT_EQ(tools->size(), 13u);  // the version pinned in tests/mcp_servers offers 13
    const auto echo = std::find_if(tools->begin(), tools->end(), [](const ToolInfo& tool) { return tool.name == "echo"; });
    ASSERT_NE(echo, tools->end());
    EXPECT_EQ(echo->description, "Echoes back the input string");
    ASSERT_NE(get(echo->input_schema, "properties"), nullptr);
    EXPECT_NE(get(*get(echo->input_schema, "properties"), "message"), nullptr);

    // echo answers with its input after the prefix "Echo: ".
    const auto said = server->call_tool("echo", mcp_message_arguments("hi"), kEverythingCallLimit, nullptr);
    ASSERT_TRUE(said.ok()) << said.error();
    EXPECT_EQ(said->text, "Echo: hi");
    EXPECT_FALSE(said->is_error);

    // An unknown tool does not make the call fail: the call succeeds, and its answer carries
    // is_error and names the tool.
    const auto unknown = server->call_tool("nosuch", JsonValue::object(), kEverythingCallLimit, nullptr);
    ASSERT_TRUE(unknown.ok()) << unknown.error();
    EXPECT_TRUE(unknown->is_error);
    EXPECT_NE(unknown->text.find("nosuch"), std::string::npos) << unknown->text;

    const auto image = server->call_tool("get-tiny-image", JsonValue::object(), kEverythingCallLimit, nullptr);
    ASSERT_TRUE(image.ok()) << image.error();
    // Image content shows up as a line in the text giving its type and size, not as the image
    // bytes.
    EXPECT_NE(image->text.find("\n[image/png, 4 KB]\n"), std::string::npos) << image->text;

    const auto sum = server->call_tool("get-sum", JsonValue::object({{"a", 2}, {"b", 40}}), kEverythingCallLimit, nullptr);
    ASSERT_TRUE(sum.ok()) << sum.error();
    EXPECT_NE(sum->text.find("42"), std::string::npos) << sum->text;
}

TEST_P(EverythingServer, ALongToolIsStoppedByTheTimeLimitAndByACancel) {
    ToolConnection* server = connection();
    ASSERT_NE(server, nullptr);
    // Ten seconds in two steps, far longer than both the 400 ms limit and the 300 ms cancel below.
    const JsonValue ten_seconds = JsonValue::object({{"duration", 10}, {"steps", 2}});

    auto started = std::chrono::steady_clock::now();
    const auto timed_out = server->call_tool("trigger-long-running-operation", ten_seconds, 400ms, nullptr);
    ASSERT_FALSE(timed_out.ok());
    // The message gives the limit in seconds: 400 ms reads as 0.4 s.
    EXPECT_EQ(timed_out.error(), "The tool did not answer within 0.4 s.");
    // Well under the tool's ten seconds, so the call returns near its limit instead of waiting for
    // the tool.
    EXPECT_LT(std::chrono::steady_clock::now() - started, 3s);
    // The same connection still answers after a call that ran out of time.
    const auto after_time_limit = server->call_tool("echo", mcp_message_arguments("still here"), kEverythingCallLimit, nullptr);
    ASSERT_TRUE(after_time_limit.ok()) << after_time_limit.error();
    EXPECT_EQ(after_time_limit->text, "Echo: still here");

    // The handle is shared with the stopper thread, which cancels it 300 ms into the call.
    auto cancel = std::make_shared<CancelHandle>();
    std::thread stopper([cancel] {
        std::this_thread::sleep_for(300ms);
        cancel->cancel();
    });
    started = std::chrono::steady_clock::now();
    const auto cancelled = server->call_tool("trigger-long-running-operation", ten_seconds, kEverythingCallLimit, cancel);
    // Joined before any ASSERT can return, since destroying a std::thread that is still joinable
    // ends the program.
    stopper.join();
    ASSERT_FALSE(cancelled.ok());
    // A cancel reports "Stopped." rather than the time-limit sentence.
    EXPECT_EQ(cancelled.error(), "Stopped.");
    EXPECT_LT(std::chrono::steady_clock::now() - started, 3s);
    const auto after_cancel = server->call_tool("echo", mcp_message_arguments("again"), kEverythingCallLimit, nullptr);
    ASSERT_TRUE(after_cancel.ok()) << after_cancel.error();
    EXPECT_EQ(after_cancel->text, "Echo: again");
}

TEST_P(EverythingServer, CallsFromSeveralThreadsGetTheirOwnAnswers) {
    ToolConnection* server = connection();
    ASSERT_NE(server, nullptr);
    // Six threads each make three echo calls on the one shared connection, each thread with its
    // own message, n0 to n5.
    constexpr int kThreads = 6;
    std::vector<std::string> answers(kThreads);
    std::vector<std::thread> threads;
    for (int i = 0; i < kThreads; ++i) {
        // Each thread writes only answers[i], so the strings need no lock.
        threads.emplace_back([&, i] {
            for (int round = 0; round < 3; ++round) {
                const auto said =
                    server->call_tool("echo", mcp_message_arguments("n" + std::to_string(i)), kEverythingCallLimit, nullptr);
                // Errors are appended as well, so a failed call shows up in the comparison instead
                // of being lost.
                answers[i] += said.ok() ? said->text + ";" : said.error() + ";";
            }
        });
    }
    for (std::thread& thread : threads) thread.join();
    for (int i = 0; i < kThreads; ++i) {
        const std::string echo = "Echo: n" + std::to_string(i) + ";";
        // Three identical answers per thread show that no answer went to the wrong caller; thread
        // 2, for example, must read "Echo: n2;" three times.
        EXPECT_EQ(answers[i], echo + echo + echo);
    }
}

// Runs every TEST_P once per transport and names each instance after its parameter, as in
// Mcp/EverythingServer.ListsItsToolsAndRunsThem/http.
INSTANTIATE_TEST_SUITE_P(Mcp, EverythingServer, ::testing::Values("stdio", "http"),
                         [](const ::testing::TestParamInfo<std::string>& info) { return info.param; });

// Starts its own connection, outside the shared fixture, to a filesystem server limited to a
// temporary folder.
TEST(McpFilesystemServer, ReadsAFileInTheFolderItWasGiven) {
    ASSERT_TOOL_SERVERS_INSTALLED();
    TempFolder folder;
    write_file(folder / "todo.md", "- buy milk\n- call Sam\n");
    ToolConnection server(filesystem_server(folder.path()));
    const Status started = server.start(kEverythingStartLimit, nullptr);
    ASSERT_TRUE(started.ok()) << started.error();
    const auto tools = server.list_tools(kEverythingCallLimit, nullptr);
    ASSERT_TRUE(tools.ok()) << tools.error();
    EXPECT_TRUE(std::any_of(tools->begin(), tools->end(), [](const ToolInfo& tool) { return tool.name == "read_text_file"; }));

    const auto read = server.call_tool("read_text_file", JsonValue::object({{"path", folder / "todo.md"}}), kEverythingCallLimit, nullptr);
    ASSERT_TRUE(read.ok()) << read.error();
    EXPECT_FALSE(read->is_error);
    EXPECT_EQ(read->text, "- buy milk\n- call Sam\n");

    // A path outside the given folder is refused as an is_error answer, not as a failed call.
    const auto outside = server.call_tool("read_text_file", JsonValue::object({{"path", "/etc/hostname"}}), kEverythingCallLimit, nullptr);
    ASSERT_TRUE(outside.ok()) << outside.error();
    EXPECT_TRUE(outside->is_error) << outside->text;
    // The server says on its error output which folders it may use.
    const std::vector<std::string> lines = server.error_lines();
    EXPECT_FALSE(lines.empty());
}

}  // namespace
}  // namespace kelvo
