// A round of tool calls as the application runs it, without a terminal or servers: which calls
// are asked about, what is sent to the tool servers, what the chat keeps when the user stops.
#include <gtest/gtest.h>

#include "app/app_fixture.h"
#include "app/app_keys.h"
#include "app/jobs/job_events.h"
#include "app/pages/chat/replies.h"
#include "app/tools/tool_catalog.h"
#include "http/cancel_handle.h"

namespace kelvo {
namespace {

using testing::AppFixture;

// An app whose chat offers the tools of a ready server "files" (read and list; read allowed).
App tools_app(AppFixture& fixture) {
    // Server 0 gets a model and an address so that a message can be sent. Any model-list requests
    // already waiting are then dropped, so the outbox holds only what each test adds.
    App app = fixture.build();
    app.stored.data.servers[0].model = "m";
    app.stored.data.servers[0].url = "http://127.0.0.1:9";
    app.outbox.drop<ModelListRequest>();
    ToolServer files;
    files.id = "files";
    files.name = "Notes";
    files.command = {"notes-server"};
    // Only "read" is allowed, so it runs without a question. "list" has to be asked about, as the
    // first test shows.
    files.allow = {"read"};
    app.stored.data.tool_servers.push_back(files);
    // A Ready run with these two tools is what makes the chat offer them. They are offered under
    // the server's id as files__read and files__list.
    ToolServerRun& run = app.tools.runs["files"];
    run.phase = ToolServerPhase::Ready;
    run.tools = {ToolInfo{"read", "", "Reads a note", JsonValue::object()},
                 ToolInfo{"list", "", "Lists the notes", JsonValue::object()}};
    return app;
}

// Sends a message; its reply asks for the calls.
void reply_with_calls(App& app, const std::vector<ToolCall>& calls) {
    // Editing is on only for the paste and the Enter that sends it. It is turned off again so that
    // later keys are not typed into the message.
    app.pages.chat.editing = true;
    handle_key(app, KeyEvent::paste("look it up"));
    handle_key(app, KeyEvent::named(KeyKind::Enter));
    app.pages.chat.editing = false;
    const std::vector<ReplyRequest> sent = app.outbox.waiting<ReplyRequest>();
    ASSERT_EQ(sent.size(), 1u);
    ASSERT_EQ(sent[0].tools.size(), 2u);
    EXPECT_EQ(sent[0].tools[0].name, "files__read");
    // The first request is dropped so that a test can expect exactly one ReplyRequest for the next
    // round.
    app.outbox.drop<ReplyRequest>();
    // The event carries the current reply's job number, so it is taken as this chat's answer. Its
    // calls then start the tool round.
    apply_job_event(app, ReplyDone{app.current().reply->job_number, calls, {}});
}

TEST(ToolRounds, AllowedCallsRunAndOthersAreAskedAboutInTurn) {
    AppFixture fixture;
    App app = tools_app(fixture);
    // Two calls: c1 is allowed and runs at once, while c2 must wait for a question.
    reply_with_calls(app, {{"c1", "files__read", R"({"name":"todo"})"}, {"c2", "files__list", "{}"}});
    // The allowed one runs at once.
    std::vector<ToolCallRequest> calls = app.outbox.waiting<ToolCallRequest>();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].server_id, "files");
    EXPECT_EQ(calls[0].tool, "read");
    EXPECT_EQ(to_compact(calls[0].arguments), R"({"name":"todo"})");
    app.outbox.drop<ToolCallRequest>();
    // No question is open while the allowed call runs, because questions come only after the
    // earlier calls are done.
    EXPECT_FALSE(app.overlay.open());
    apply_job_event(app, ToolCallFinished{true, ToolResult{"- milk", false}, "", calls[0].job_number});
    // The next one asks; n declines, and the chat goes again with both results.
    ASSERT_NE(app.overlay.as<TextViewOverlay>(), nullptr);
    EXPECT_TRUE(app.overlay.as<TextViewOverlay>()->tool_question_tab);
    handle_key(app, KeyEvent::character('n'));
    EXPECT_FALSE(app.overlay.open());
    const std::vector<ReplyRequest> again = app.outbox.waiting<ReplyRequest>();
    ASSERT_EQ(again.size(), 1u);
    const std::vector<ChatMessage>& sent = again[0].messages;
    ASSERT_GE(sent.size(), 3u);
    // The assistant message carrying both calls comes third from the end. It is followed by one
    // tool message per call, in call order.
    EXPECT_EQ(sent[sent.size() - 3].tool_calls.size(), 2u);
    EXPECT_EQ(sent[sent.size() - 2].role, "tool");
    EXPECT_EQ(sent[sent.size() - 2].tool_call_id, "c1");
    EXPECT_EQ(sent[sent.size() - 2].content, "- milk");
    EXPECT_EQ(sent.back().tool_call_id, "c2");
    EXPECT_EQ(sent.back().content, "The user declined to run this tool.");
}

TEST(ToolRounds, AQuestionWaitsForTheLayerOpenBeforeIt) {
    AppFixture fixture;
    App app = tools_app(fixture);
    app.pages.chat.editing = true;
    handle_key(app, KeyEvent::paste("look it up"));
    handle_key(app, KeyEvent::named(KeyKind::Enter));
    app.pages.chat.editing = false;
    const std::uint64_t job = app.current().reply->job_number;
    // Another TextViewOverlay is put in the layer directly before the reply ends. The tool
    // question must not replace it.
    TextViewOverlay other;
    other.title = "Details";
    other.lines = {"something else"};
    app.overlay.layer = other;
    apply_job_event(app, ReplyDone{job, {{"c1", "files__list", "{}"}}, {}});
    EXPECT_EQ(app.overlay.as<TextViewOverlay>()->title, "Details");
    // Closing "Details" with Esc brings up the question that was waiting behind it.
    handle_key(app, KeyEvent::named(KeyKind::Esc));
    ASSERT_NE(app.overlay.as<TextViewOverlay>(), nullptr);
    EXPECT_EQ(app.overlay.as<TextViewOverlay>()->title, "Run a tool?");
}

TEST(ToolRounds, StoppingKeepsTheChatSendableAndDropsALateResult) {
    AppFixture fixture;
    App app = tools_app(fixture);
    // Both calls are allowed, yet only one request is waiting, so the calls run one at a time.
    reply_with_calls(app, {{"c1", "files__read", "{}"}, {"c2", "files__read", "{}"}});
    const std::vector<ToolCallRequest> calls = app.outbox.waiting<ToolCallRequest>();
    ASSERT_EQ(calls.size(), 1u);
    ASSERT_TRUE(app.current().replying());
    stop_reply(app, app.open.index);
    EXPECT_TRUE(calls[0].cancel->is_cancelled());
    EXPECT_FALSE(app.current().replying());
    // Every call is answered, so the next message can be sent.
    const std::vector<Message>& messages = app.current().chat.messages;
    // The four messages are the user's question, the assistant's calls, the stopped c1 and c2. c2
    // never ran but is still answered, so no call is left open.
    ASSERT_EQ(messages.size(), 4u);
    EXPECT_EQ(messages[2].content, "The user stopped this tool call.");
    EXPECT_EQ(messages[3].tool_call_id, "c2");
    // The result comes back with the stopped call's job number and is ignored, so the message
    // count stays at four.
    apply_job_event(app, ToolCallFinished{true, ToolResult{"late", false}, "", calls[0].job_number});
    EXPECT_EQ(app.current().chat.messages.size(), 4u);
}

TEST(ToolRounds, CallsThatCannotRunAreAnsweredWithTheReason) {
    AppFixture fixture;
    App app = tools_app(fixture);
    // "erase" is not among the server's tools, and "[1]" is JSON but not an object. Both calls are
    // answered with an error and no request is sent.
    reply_with_calls(app, {{"c1", "files__erase", "{}"}, {"c2", "files__read", "[1]"}});
    const std::vector<Message>& messages = app.current().chat.messages;
    ASSERT_EQ(messages.size(), 4u);
    EXPECT_EQ(messages[2].content, "There is no tool named files__erase here.");
    EXPECT_TRUE(messages[2].tool_error);
    EXPECT_EQ(messages[3].content, "The arguments are not a JSON object: [1]");
    EXPECT_EQ(app.outbox.waiting<ToolCallRequest>().size(), 0u);
    // With every call answered at once, the chat goes again straight away.
    EXPECT_EQ(app.outbox.waiting<ReplyRequest>().size(), 1u);
}

TEST(ToolRounds, TheMemoryWindowNeverStartsWithAToolResult) {
    DataFile data = DataFile::defaults();
    // With four messages and a window of two, the window would begin at the tool result "r". That
    // result is left out, which leaves "next", and the system message makes two.
    data.memory_messages = 2;
    Chat chat = new_chat("t");
    push(chat, Role::User, "q", "t");
    push(chat, Role::Assistant, "", "t").tool_calls = {{"c1", "files__read", "{}"}};
    push(chat, Role::Tool, "r", "t").tool_call_id = "c1";
    push(chat, Role::User, "next", "t");
    const std::vector<ChatMessage> sent = messages_to_send(chat, data, false);
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[0].role, "system");
    EXPECT_EQ(sent[1].content, "next");
}

TEST(ToolRounds, OfferedNamesKeepTheServersRuleAndMapBack) {
    // A name made only of allowed characters is just the server id, "__", and the tool name.
    EXPECT_EQ(offered_tool_name("files", "read_text_file"), "files__read_text_file");
    const std::string dotted = offered_tool_name("web", "fetch.page");
    // "web__fetch_page" is 15 characters, so this checks the prefix with the dot replaced, while
    // the next line shows that something follows it.
    EXPECT_EQ(dotted.substr(0, 15), "web__fetch_page");
    EXPECT_NE(dotted, "web__fetch_page");  // a changed name carries a hash, so it cannot clash
    // An 80-character tool name is cut to exactly 64. The same input gives the same name, while 81
    // characters give a different one.
    const std::string long_name = offered_tool_name("server", std::string(80, 't'));
    EXPECT_EQ(long_name.size(), 64u);
    EXPECT_EQ(offered_tool_name("server", std::string(80, 't')), long_name);
    EXPECT_NE(offered_tool_name("server", std::string(81, 't')), long_name);
    for (const char c : long_name + dotted) {
        EXPECT_TRUE(std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-') << c;
    }
}

}  // namespace
}  // namespace kelvo
