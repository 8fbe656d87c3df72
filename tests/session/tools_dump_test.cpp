// Models that call tools, end to end: the built program in dump mode, a model server on
// 127.0.0.1 that asks for a tool call until it sees the tool's result, and the real
// server-everything from npm as the tool server.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "mcp/mcp_test_support.h"
#include "support/run_binary.h"
#include "support/temp_folder.h"
#include "support/tool_model_server.h"

namespace kelvo {
namespace {

using testing::ModelScript;
using testing::ToolModelServer;

// The temporary home lives as long as the struct, so the data file and the private home stay in
// place for every run that uses it.
struct ToolHome {
    testing::TempFolder home;
    testing::ProgramSetup setup;
    std::string data_file;
};

// A data file with the model server and server-everything (its allow list as given), or a
// tool server whose program does not exist.
void prepare_tool_home(ToolHome& prepared, const std::string& url, bool ollama, const std::string& tools) {
    // The data file sits at the root of the temporary home and is passed on the command line
    // rather than found under the home's data folder.
    prepared.data_file = prepared.home / "kelvo.json";
    // There is one model server, lab, with model m. The ollama api is paired with stream false and
    // openai with stream true, so an Ollama case gets a whole reply and an OpenAI case a streamed
    // one. `tools` is spliced raw between the brackets, so it must be zero or more comma-separated
    // JSON objects.
    std::ofstream(prepared.data_file) << "{\"servers\": [{\"id\": \"lab\", \"name\": \"Lab\", \"api\": \""
                                      << (ollama ? "ollama" : "openai") << "\", \"url\": \"" << url
                                      << "\", \"model\": \"m\"}], \"active_server\": \"lab\", \"stream\": "
                                      << (ollama ? "false" : "true") << ", \"tool_servers\": [" << tools << "]}";
    prepared.setup = testing::private_home_setup(prepared.home.path());
}

// `allow` is spliced raw into the list: "" gives an empty allow list, and "\"echo\"" lists the
// echo tool, which then runs without a question.
std::string everything_entry(const std::string& allow) {
    return "{\"id\": \"everything\", \"name\": \"Everything\", \"command\": [\"node\", \"" + testing::kEverythingEntry +
           "\", \"stdio\"], \"allow\": [" + allow + "]}";
}

// Every run types "Say hi", sends it and waits before pressing `keys`. Empty keys therefore end
// the run at the first tool question.
testing::ProgramRun run_tool_chat(const ToolHome& prepared, const std::string& keys) {
    return testing::run_kelvo_binary({"-d", "-n", "-s", "120x40", "-k", "i text:Say\\shi Enter wait " + keys,
                                      prepared.data_file},
                                     prepared.setup);
}

// For each case a fresh model server and home are built, so the counts of requests belong to that
// case alone.
TEST(ToolsDump, ACallAskedAboutRunsOnTheToolServerAndItsResultGoesBack) {
    ASSERT_TOOL_SERVERS_INSTALLED();
    struct Case {
        const char* name;
        ModelScript script;
        bool ollama;
        std::string allow;
        std::string keys;
        std::vector<std::string> shown;
        // This is matched as a substring of the second request, so its field order must match what
        // the program sends.
        std::string sent_result;  // the tool message of the second request
    };
    // The OpenAI cases return the result under the tool_call_id of the call. The Ollama case names
    // the tool instead (everything__echo) and sends the refusal text as the content.
    const std::vector<Case> cases = {
        {"streamed, answered y", ModelScript::CallOnceStreamed, false, "", "y wait",
         {"Let me check.", "\u2699 Everything echo message: \"hi\" \u2192 Echo: hi", "The tool said so."},
         R"({"role":"tool","tool_call_id":"call_1","content":"Echo: hi"})"},
        {"whole Ollama reply, refused", ModelScript::CallOnceWhole, true, "", "n wait",
         {"\u2699 Everything echo message: \"hi\" \u2192 The user declined to run this tool.", "The tool said so."},
         R"({"role":"tool","tool_name":"everything__echo","content":"The user declined to run this tool."})"},
        {"allowed, no question", ModelScript::CallOnceStreamed, false, "\"echo\"", "wait",
         {"\u2699 Everything echo message: \"hi\" \u2192 Echo: hi", "The tool said so."},
         R"({"role":"tool","tool_call_id":"call_1","content":"Echo: hi"})"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ToolModelServer model(c.script);
        ToolHome prepared;
        prepare_tool_home(prepared, model.url(), c.ollama, everything_entry(c.allow));
        const testing::ProgramRun run = run_tool_chat(prepared, c.keys);
        ASSERT_EQ(run.status, 0) << run.err;
        // "Run a tool?" is hidden in all three cases: it is gone once y or n answers it, and it
        // never appears when echo is allowed.
        testing::expect_texts(run.out, c.shown, {"Run a tool?"});
        const std::vector<std::string> chats = model.chats();
        // There are exactly two requests: the first carries the user's message and the tool list,
        // the second the tool's result.
        ASSERT_EQ(chats.size(), 2u) << run.out;
        // The offered tool name joins the tool server's id and the tool's name with two
        // underscores.
        EXPECT_NE(chats[0].find(R"("tools":[{"type":"function","function":{"name":"everything__echo")"),
                  std::string::npos)
            << chats[0];
        EXPECT_NE(chats[1].find(c.sent_result), std::string::npos) << chats[1];
    }
}

// The first block presses no answer key, so the run ends with the question on screen and only the
// first request sent.
TEST(ToolsDump, TheQuestionShowsTheArgumentsAndAlwaysStopsAskingForThatTool) {
    ASSERT_TOOL_SERVERS_INSTALLED();
    {
        ToolModelServer model(ModelScript::CallOnceStreamed);
        ToolHome prepared;
        prepare_tool_home(prepared, model.url(), false, everything_entry(""));
        const testing::ProgramRun asked = run_tool_chat(prepared, "");
        ASSERT_EQ(asked.status, 0) << asked.err;
        testing::expect_texts(asked.out, {"Run a tool?", "Tool: echo", "Server: Everything", "\"message\": \"hi\"",
                                          "y run  a always  n refuse"});
        // No answer was given, so no second request was sent.
        EXPECT_EQ(model.chats().size(), 1u);
    }
    // Answered a once, the same tool runs without asking for the other rounds.
    ToolModelServer model(ModelScript::CallForever);
    ToolHome prepared;
    prepare_tool_home(prepared, model.url(), false, everything_entry(""));
    const testing::ProgramRun always = run_tool_chat(prepared, "a wait");
    ASSERT_EQ(always.status, 0) << always.err;
    testing::expect_texts(always.out, {"Echo: again", "10 rounds in a row"}, {"Run a tool?"});
    // 11 requests are the user's message plus ten rounds of results: answered "a" once, the model
    // is never asked about again until the round limit stops it.
    EXPECT_EQ(model.chats().size(), 11u);
}

TEST(ToolsDump, RoundsStopAtTenAndRefusalsAndBrokenServersAreToldPlainly) {
    ASSERT_TOOL_SERVERS_INSTALLED();
    {
        ToolModelServer model(ModelScript::CallForever);
        ToolHome prepared;
        // With echo allowed nothing is asked, so the endless script runs straight into the
        // ten-round limit.
        prepare_tool_home(prepared, model.url(), false, everything_entry("\"echo\""));
        const testing::ProgramRun run = run_tool_chat(prepared, "wait");
        ASSERT_EQ(run.status, 0) << run.err;
        testing::expect_texts(run.out, {"The model asked for tools 10 rounds in a row, so Kelvo stopped there."});
        // The user's message and ten rounds of results.
        EXPECT_EQ(model.chats().size(), 11u);
    }
    {
        // The Ollama case is used for a model that refuses tools. The same data file and setup are
        // then reused so the second run meets the same model server.
        ToolModelServer model(ModelScript::RefuseTools);
        ToolHome prepared;
        prepare_tool_home(prepared, model.url(), true, everything_entry(""));
        const testing::ProgramRun run = run_tool_chat(prepared, "");
        ASSERT_EQ(run.status, 0) << run.err;
        testing::expect_texts(run.out, {"This model does not take tools. /tools off sends this chat without them."},
                              {"Request failed"});
        // /tools off sends the chat without them.
        const testing::ProgramRun off =
            testing::run_kelvo_binary({"-d", "-n", "-s", "120x40", "-k", "i text:/tools\\soff Enter i text:Again Enter wait",
                                       prepared.data_file},
                                      prepared.setup);
        ASSERT_EQ(off.status, 0) << off.err;
        const std::vector<std::string> chats = model.chats();
        ASSERT_FALSE(chats.empty());
        // Only the last request is checked, since it is the one sent after /tools off.
        EXPECT_EQ(chats.back().find("\"tools\""), std::string::npos) << chats.back();
    }
    {
        // The tool server's program does not exist, so starting it fails. The keys then leave the
        // box and press 7 to show that failure.
        ToolModelServer model(ModelScript::CallOnceStreamed);
        ToolHome prepared;
        prepare_tool_home(prepared, model.url(), false,
                          R"({"id": "gone", "name": "Gone", "command": ["no-such-tool-server-program"]})");
        const testing::ProgramRun run = run_tool_chat(prepared, "wait Esc 7");
        ASSERT_EQ(run.status, 0) << run.err;
        testing::expect_texts(run.out, {"failed: Could not start no-such-tool-server-program: no such program."});
        // The chat was still sent, without tools, and calls of a reply to it are not read.
        const std::vector<std::string> chats = model.chats();
        // One request, without a tools key: the call the streamed reply asks for is never run, so
        // no second request follows.
        ASSERT_EQ(chats.size(), 1u);
        EXPECT_EQ(chats[0].find("\"tools\""), std::string::npos);
    }
}

}  // namespace
}  // namespace kelvo
