// Replies that ask for tools, from loopback servers of both dialects, streamed and whole: the
// calls come back put together and in order, beside the text and reasoning that came with them.
#include <gtest/gtest.h>

#include "backend/demo_backend.h"
#include "backend_test_support.h"

namespace kelvo {
namespace {

using namespace testing;

// One offered tool, with an empty object as its parameters.
const std::vector<ToolOffer> kOffered = {
    {.name = "files__read_text_file", .description = "Reads a text file.", .parameters = JsonValue::object()}};

// Every piece in arrival order, reasoning marked with "~", and the calls.
struct ToolRun {
    // Text pieces and "~"-marked reasoning pieces in arrival order, then the calls of a successful
    // reply.
    std::vector<std::string> pieces;
    ToolCalls calls;
    std::string outcome;
};

// Sends kQuestion with kOffered through HttpBackend. When a text piece equals cancel_at_piece, it
// cancels through the same handle the backend was given, which plays a user's stop in the middle
// of the stream.
ToolRun run_tools(const ScriptServer& server, ApiKind api, bool stream,
                  const std::shared_ptr<CancelHandle>& cancel = std::make_shared<CancelHandle>(),
                  const std::string& cancel_at_piece = "") {
    RequestOptions options;
    options.stream = stream;
    ToolRun run;
    const Backend& backend = HttpBackend();
    const auto result = backend.send_chat_tools(
        server_for(server.url(), api), "qwen3", kQuestion, kOffered, options, cancel,
        [&](std::string_view piece) {
            run.pieces.emplace_back(piece);
            if (piece == cancel_at_piece) cancel->cancel();
        },
        [&](std::string_view piece) { run.pieces.push_back("~" + std::string(piece)); });
    run.outcome = result.ok() ? "ok" : result.failure().message;
    // Calls are read only from a successful result; on failure they stay empty and outcome holds
    // the message.
    if (result.ok()) run.calls = result->tool_calls;
    return run;
}

ToolCall expected_call(std::string id, std::string name, std::string arguments) {
    return ToolCall{.id = std::move(id), .name = std::move(name), .arguments = std::move(arguments)};
}

// One streamed event with the given delta. finish is raw JSON, either null or a quoted reason.
std::string tool_sse_delta(const std::string& delta, const std::string& finish = "null") {
    return "data: {\"id\":\"chatcmpl-1\",\"object\":\"chat.completion.chunk\",\"created\":1,\"model\":\"m\","
           "\"choices\":[{\"index\":0,\"delta\":" + delta + ",\"finish_reason\":" + finish + "}]}\n\n";
}

// One piece of a call: the first carries id, type and name.
std::string openai_call_piece(int index, const std::string& arguments, const std::string& id = "",
                              const std::string& name = "") {
    // The index always goes in; id and type go in only when an id is given, as on a call's first
    // piece.
    std::string piece = "{\"index\":" + std::to_string(index);
    if (!id.empty()) piece += ",\"id\":\"" + id + "\",\"type\":\"function\"";
    piece += ",\"function\":{";
    // The name ends with a comma because the arguments always follow it.
    if (!name.empty()) piece += "\"name\":\"" + name + "\",";
    // arguments go in as JSON string content without escaping, so callers write their quotes
    // already escaped, as in {\"pa.
    return piece + "\"arguments\":\"" + arguments + "\"}}";
}

// Wraps one or more pieces, already joined by commas, in the tool_calls list of a delta.
std::string tool_sse_calls(const std::string& calls) { return tool_sse_delta("{\"tool_calls\":[" + calls + "]}"); }

// A done line also carries done_reason and eval_count, as the server's finishing line does.
std::string ollama_tool_line(const std::string& message, bool done = false) {
    return "{\"model\":\"qwen3\",\"created_at\":\"2026-12-13T20:00:00Z\",\"message\":{\"role\":\"assistant\"," +
           message + "},\"done\":" + (done ? "true,\"done_reason\":\"stop\",\"eval_count\":23" : "false") + "}\n";
}

// Its arguments are a JSON object and not a string, as this dialect sends them.
const std::string kOllamaReadCall =
    R"({"function":{"name":"files__read_text_file","arguments":{"path":"todo.md"}}})";

// A 200 with chunked transfer encoding, the body cut every `every` bytes.
std::string streamed_tool_answer(const std::string& body, std::size_t every) {
    return "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n" + chunked_every(body, every);
}

TEST(ToolCallReplies, StreamedCallsArePutTogether) {
    struct Case {
        std::string name;
        ApiKind api;
        std::string body;
        std::vector<std::string> pieces;
        ToolCalls calls;
    };
    const std::vector<Case> cases = {
        {"OpenAI, one call with its arguments in pieces", ApiKind::OpenAI,
         tool_sse_delta(R"({"role":"assistant","content":null,"tool_calls":[)" +
                   openai_call_piece(0, "", "call_abc", "files__read_text_file") + "]}") +
             tool_sse_calls(openai_call_piece(0, R"({\"pa)")) +
             tool_sse_calls(openai_call_piece(0, R"(th\": \"todo.md\"})")) + tool_sse_delta("{}", "\"tool_calls\"") +
             "data: [DONE]\n\n",
         {},
         {expected_call("call_abc", "files__read_text_file", R"({"path": "todo.md"})")}},
        {"OpenAI, two calls by index, pieces crossing, after reasoning and text", ApiKind::OpenAI,
         tool_sse_delta(R"({"role":"assistant","reasoning_content":"Both files."})") +
             tool_sse_delta(R"({"content":"Reading both."})") +
             tool_sse_calls(openai_call_piece(0, R"({\"path\":)", "call_1", "files__read_text_file")) +
             tool_sse_calls(openai_call_piece(1, R"({\"pa)", "call_2", "files__list_directory")) +
             tool_sse_calls(openai_call_piece(0, R"(\"a.md\"})")) + tool_sse_calls(openai_call_piece(1, R"(th\":\".\"})")) +
             tool_sse_delta("{}", "\"tool_calls\"") + "data: [DONE]\n\n",
         {"~Both files.", "Reading both."},
         {expected_call("call_1", "files__read_text_file", R"({"path":"a.md"})"),
          expected_call("call_2", "files__list_directory", R"({"path":"."})")}},
        {"OpenAI, calls without ids, ending at the close after the finish", ApiKind::OpenAI,
         tool_sse_calls(openai_call_piece(0, "{}", "", "clock__now")) +
             tool_sse_calls(openai_call_piece(1, "", "", "files__list_directory")) +
             tool_sse_delta("{}", "\"tool_calls\""),
         {},
         {expected_call("call_0", "clock__now", "{}"), expected_call("call_1", "files__list_directory", "{}")}},
        {"OpenAI, both calls in one event", ApiKind::OpenAI,
         tool_sse_calls(openai_call_piece(0, R"({\"a\":1})", "c1", "x__one") + "," +
                   openai_call_piece(1, R"({\"b\":2})", "c2", "x__two")) +
             tool_sse_delta("{}", "\"tool_calls\"") + "data: [DONE]\n\n",
         {},
         {expected_call("c1", "x__one", R"({"a":1})"), expected_call("c2", "x__two", R"({"b":2})")}},
        {"Ollama, one call", ApiKind::Ollama,
         ollama_tool_line(R"("content":"","tool_calls":[)" + kOllamaReadCall + "]") + ollama_tool_line(R"("content":"")", true),
         {},
         {expected_call("", "files__read_text_file", R"({"path":"todo.md"})")}},
        {"Ollama, two calls on two lines after thinking and text", ApiKind::Ollama,
         ollama_tool_line(R"("content":"","thinking":"Two files.")") + ollama_tool_line(R"("content":"Reading.")") +
             ollama_tool_line(R"("content":"","tool_calls":[)" + kOllamaReadCall + "]") +
             ollama_tool_line(
                 R"("content":"","tool_calls":[{"function":{"name":"files__list_directory","arguments":{"path":".","depth":2,"all":true}}}])") +
             ollama_tool_line(R"("content":"")", true),
         {"~Two files.", "Reading."},
         {expected_call("", "files__read_text_file", R"({"path":"todo.md"})"),
          expected_call("", "files__list_directory", R"({"path":".","depth":2,"all":true})")}},
        {"Ollama, two calls in one line, the last with the done mark", ApiKind::Ollama,
         ollama_tool_line(R"("content":"Here.")") +
             ollama_tool_line(R"("content":"","tool_calls":[)" + kOllamaReadCall +
                             R"(,{"function":{"name":"clock__now","arguments":{}}}])",
                         true),
         {"Here."},
         {expected_call("", "files__read_text_file", R"({"path":"todo.md"})"), expected_call("", "clock__now", "{}")}},
    };
    for (const Case& c : cases) {
        // Chunks of 7 bytes cut events and escapes apart, while 4096 sends each body in one chunk.
        for (const std::size_t every : {std::size_t{7}, std::size_t{4096}}) {
            ScriptServer server({read_request(), send(streamed_tool_answer(c.body, every))});
            const ToolRun run = run_tools(server, c.api, true);
            EXPECT_EQ(run.outcome, "ok") << c.name;
            EXPECT_EQ(run.pieces, c.pieces) << c.name << ", chunks of " << every;
            EXPECT_EQ(run.calls, c.calls) << c.name << ", chunks of " << every;
        }
    }
}

TEST(ToolCallReplies, WholeRepliesCarryTheirCalls) {
    struct Case {
        std::string name;
        ApiKind api;
        std::string body;
        std::vector<std::string> pieces;
        ToolCalls calls;
    };
    // A whole reply passes its text on as one piece, an empty one when content is null or "", with
    // its reasoning before it. The second call has no id and is named call_1 after its position.
    const std::vector<Case> cases = {
        {"OpenAI, one call and no text", ApiKind::OpenAI,
         R"({"id":"chatcmpl-1","object":"chat.completion","choices":[{"index":0,"message":{"role":"assistant","content":null,"tool_calls":[{"id":"call_abc","type":"function","function":{"name":"files__read_text_file","arguments":"{\"path\":\"todo.md\"}"}}]},"finish_reason":"tool_calls"}]})",
         {""},
         {expected_call("call_abc", "files__read_text_file", R"({"path":"todo.md"})")}},
        {"OpenAI, two calls, one without an id, with text and reasoning", ApiKind::OpenAI,
         R"({"choices":[{"index":0,"message":{"role":"assistant","content":"Both.","reasoning_content":"Two.","tool_calls":[{"id":"c1","type":"function","function":{"name":"x__one","arguments":"{}"}},{"type":"function","function":{"name":"x__two","arguments":"{\"n\":2}"}}]},"finish_reason":"tool_calls"}]})",
         {"~Two.", "Both."},
         {expected_call("c1", "x__one", "{}"), expected_call("call_1", "x__two", R"({"n":2})")}},
        {"Ollama, two calls", ApiKind::Ollama,
         R"({"model":"qwen3","message":{"role":"assistant","content":"","tool_calls":[{"function":{"name":"files__read_text_file","arguments":{"path":"todo.md"}}},{"function":{"name":"clock__now","arguments":{}}}]},"done":true,"done_reason":"stop"})",
         {""},
         {expected_call("", "files__read_text_file", R"({"path":"todo.md"})"), expected_call("", "clock__now", "{}")}},
        {"no calls", ApiKind::Ollama, R"({"model":"qwen3","message":{"role":"assistant","content":"42"},"done":true})",
         {"42"},
         {}},
    };
    for (const Case& c : cases) {
        ScriptServer server(
            {read_request(), send(content_length_response("HTTP/1.1 200 OK", "application/json", c.body))});
        // With stream off the server answers with one body sized by Content-Length.
        const ToolRun run = run_tools(server, c.api, false);
        EXPECT_EQ(run.outcome, "ok") << c.name;
        EXPECT_EQ(run.pieces, c.pieces) << c.name;
        EXPECT_EQ(run.calls, c.calls) << c.name;
    }
}

// The user stops the reply while a call's arguments are still arriving: the calls that came whole
// are kept, the one cut short is dropped. The server never ends the reply; the text after the
// calls is where the cancel comes.
TEST(ToolCallReplies, ACancelledStreamKeepsOnlyTheWholeCalls) {
    struct Case {
        std::string name;
        ApiKind api;
        std::string body;
        ToolCalls calls;
    };
    // The first case keeps call_1 and drops call_2, whose arguments stop at {"path":. The second
    // drops clock__now, whose arguments never arrived. In each case the text "stop here" comes
    // after the calls.
    const std::vector<Case> cases = {
        {"OpenAI, the second call's arguments cut", ApiKind::OpenAI,
         tool_sse_calls(openai_call_piece(0, R"({\"path\":\"a.md\"})", "call_1", "files__read_text_file")) +
             tool_sse_calls(openai_call_piece(1, R"({\"path\":)", "call_2", "files__read_text_file")) +
             tool_sse_delta(R"({"content":"stop here"})"),
         {expected_call("call_1", "files__read_text_file", R"({"path":"a.md"})")}},
        {"OpenAI, a call without its arguments yet", ApiKind::OpenAI,
         tool_sse_calls(openai_call_piece(0, "", "call_1", "clock__now")) + tool_sse_delta(R"({"content":"stop here"})"), {}},
        {"Ollama, a whole call", ApiKind::Ollama,
         ollama_tool_line(R"("content":"","tool_calls":[)" + kOllamaReadCall + "]") +
             ollama_tool_line(R"("content":"stop here")"),
         {expected_call("", "files__read_text_file", R"({"path":"todo.md"})")}},
    };
    for (const Case& c : cases) {
        // hold_open keeps the connection open after the body, so the reply can only end through
        // the cancel.
        ScriptServer server({read_request(), send(streamed_tool_answer(c.body, 4096)), hold_open()});
        const auto cancel = std::make_shared<CancelHandle>();
        // The handle is shared with run_tools, so its text callback can pull it when "stop here"
        // arrives.
        const ToolRun run = run_tools(server, c.api, true, cancel, "stop here");
        // A cancelled reply still counts as ok and carries the calls gathered until then.
        EXPECT_EQ(run.outcome, "ok") << c.name;
        // The cancel comes at the first text piece, and no other text came before it.
        EXPECT_EQ(run.pieces, std::vector<std::string>{"stop here"}) << c.name;
        EXPECT_EQ(run.calls, c.calls) << c.name;
    }
}

TEST(ToolCallReplies, ARefusalOfTheToolsSaysHowToGoOnWithout) {
    // The message a refusal of the tools gets in place of the server's own text.
    const std::string kRefused = "This model does not take tools. /tools off sends this chat without them.";
    struct Case {
        std::string name;
        ApiKind api;
        bool offered;
        std::string answer;
        std::string message;
        std::uint16_t status;
    };
    // The first three are 400s about tools with tools offered, and they get kRefused. The rest
    // keep the server's text after "Server answered HTTP" and the status, because the 400 is about
    // something else, no tools were offered, or the status is 500.
    const std::vector<Case> cases = {
        {"Ollama", ApiKind::Ollama, true,
         content_length_response("HTTP/1.1 400 Bad Request", "application/json; charset=utf-8",
                                 R"({"error":"library/gemma:2b does not support tools"})"),
         kRefused, 400},
        {"vLLM without a tool parser", ApiKind::OpenAI, true,
         content_length_response(
             "HTTP/1.1 400 Bad Request", "application/json",
             R"({"object":"error","message":"\"auto\" Tool choice requires --enable-auto-tool-choice and --tool-call-parser to be set","type":"BadRequestError","param":null,"code":400})"),
         kRefused, 400},
        {"OpenAI-style error naming the tools member", ApiKind::OpenAI, true,
         content_length_response(
             "HTTP/1.1 400 Bad Request", "application/json",
             R"({"error":{"message":"This model does not support TOOLS.","type":"invalid_request_error","param":"tools","code":null}})"),
         kRefused, 400},
        {"a 400 about something else", ApiKind::Ollama, true,
         content_length_response("HTTP/1.1 400 Bad Request", "application/json", R"({"error":"model is required"})"),
         "Server answered HTTP 400: model is required", 400},
        {"no tools offered", ApiKind::Ollama, false,
         content_length_response("HTTP/1.1 400 Bad Request", "application/json",
                                 R"({"error":"library/gemma:2b does not support tools"})"),
         "Server answered HTTP 400: library/gemma:2b does not support tools", 400},
        {"another status about tools", ApiKind::OpenAI, true,
         content_length_response("HTTP/1.1 500 Internal Server Error", "application/json",
                                 R"({"error":{"message":"tool parser crashed"}})"),
         "Server answered HTTP 500: tool parser crashed", 500},
    };
    for (const Case& c : cases) {
        // A second script catches a needless question about the dialect.
        ScriptServer server({{read_request(), send(c.answer)}, {read_request(), send(c.answer)}});
        // No cancel handle is given, and both kinds of piece are dropped.
        const auto result = HttpBackend().send_chat_tools(
            server_for(server.url(), c.api), "gemma:2b", kQuestion, c.offered ? kOffered : std::vector<ToolOffer>{},
            RequestOptions{}, nullptr, ignore_pieces(), ignore_pieces());
        ASSERT_FALSE(result.ok()) << c.name;
        EXPECT_EQ(result.failure().message, c.message) << c.name;
        EXPECT_EQ(result.failure().status, std::optional<std::uint16_t>(c.status)) << c.name;
        // Exactly one request reached the server, so a refusal leads to no further request.
        EXPECT_EQ(server.requests().size(), 1u) << c.name;
    }
}

TEST(ToolCallReplies, TheDemoServerAnswersWithoutCalls) {
    const DemoBackend demo(std::chrono::milliseconds(0));
    std::string text;
    // A server entry in the ApiKind::Ollama dialect; the demo backend is called directly, not
    // through HttpBackend.
    Server server = server_for("http://127.0.0.1:11434", ApiKind::Ollama);
    const auto result = demo.send_chat_tools(server, kDemoModel, {{"user", "hello"}}, kOffered, RequestOptions{},
                                             nullptr, [&](std::string_view piece) { text += piece; }, ignore_pieces());
    ASSERT_TRUE(result.ok()) << result.error();
    // With a tool offered, the demo reply still carries no calls, and its text echoes the user's
    // message.
    EXPECT_TRUE(result->tool_calls.empty());
    EXPECT_NE(text.find("you said \"hello\""), std::string::npos) << text;
}

}  // namespace
}  // namespace kelvo
