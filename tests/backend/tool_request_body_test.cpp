// What goes to the server when tools are offered: the offer, and the assistant's calls and the
// tools' answers of an earlier round, in each dialect's words, byte for byte.
#include <gtest/gtest.h>

#include "backend/request_body.h"
#include "backend_test_support.h"

namespace kelvo {
namespace {

using namespace testing;

// Builds the one tool offer the tests send. The schema literal is parsed and dereferenced without
// a check, so it has to stay valid JSON. kOfferSent expects its keys to come back in the order
// they are written here.
ToolOffer read_file_offer() {
    auto parsed = parse(
        R"({"type":"object","properties":{"path":{"type":"string","description":"File to read"}},"required":["path"]})");
    return ToolOffer{.name = "files__read_text_file", .description = "Reads a text file.", .parameters = *parsed};
}

// This is the exact "tools" member expected in both dialects. All four first- and second-request
// bodies embed it unchanged between "messages" and "stream", so a change to read_file_offer has to
// be mirrored here byte for byte.
const std::string kOfferSent =
    R"("tools":[{"type":"function","function":{"name":"files__read_text_file","description":"Reads a text file.",)"
    R"("parameters":{"type":"object","properties":{"path":{"type":"string","description":"File to read"}},"required":["path"]}}}])";

// Text defaults to empty. The expected bodies show that OpenAI writes empty text beside calls as
// null while Ollama writes it as "".
ChatMessage assistant_calling(std::vector<ToolCall> calls, std::string text = "") {
    ChatMessage message("assistant", std::move(text));
    message.tool_calls = std::move(calls);
    return message;
}

// Both the id and the name are set because each dialect keeps a different one. The expected OpenAI
// body carries only tool_call_id, and the Ollama body carries only tool_name.
ChatMessage tool_answer(std::string id, std::string name, std::string content) {
    ChatMessage message("tool", std::move(content));
    message.tool_call_id = std::move(id);
    message.tool_name = std::move(name);
    return message;
}

// The arguments are held as JSON text. OpenAI bodies send them as an escaped string, and Ollama
// bodies send them as a nested object.
const ToolCall kReadTodo{.id = "call_abc", .name = "files__read_text_file", .arguments = R"({"path":"todo.md"})"};

// The second request of a round: the question, the model's call and the tool's answer.
const std::vector<ChatMessage> kSecondRound = {
    {"user", "What is on my list?"},
    assistant_calling({kReadTodo}),
    tool_answer("call_abc", "files__read_text_file", "- buy milk\n- call Sam\n"),
};

// Each case makes a real request to a scripted server and compares everything after the headers
// with the expected body. The first-request cases use kQuestion, whose expected body begins with a
// system message. kSecondRound has none, so its body starts at the user's question.
TEST(ToolRequestBody, TheServerGetsTheOfferAndTheRoundSoFar) {
    struct Case {
        std::string name;
        ApiKind api;
        std::vector<ChatMessage> messages;
        std::string body;
    };
    // Default RequestOptions show up as temperature 0.7 and top_p 1. OpenAI puts them at the top
    // level, next to stream_options asking for usage. Ollama nests them under "options" and sends
    // no stream_options.
    const std::vector<Case> cases = {
        {"OpenAI, the first request", ApiKind::OpenAI, kQuestion,
         R"({"model":"qwen3","messages":[{"role":"system","content":"You are a helpful assistant."},)"
         R"({"role":"user","content":"Who are you?"}],)" + kOfferSent +
             R"(,"stream":true,"stream_options":{"include_usage":true},"temperature":0.7,"top_p":1})"},
        {"OpenAI, the second request", ApiKind::OpenAI, kSecondRound,
         R"({"model":"qwen3","messages":[{"role":"user","content":"What is on my list?"},)"
         R"({"role":"assistant","content":null,"tool_calls":[{"id":"call_abc","type":"function","function":)"
         R"({"name":"files__read_text_file","arguments":"{\"path\":\"todo.md\"}"}}]},)"
         R"({"role":"tool","tool_call_id":"call_abc","content":"- buy milk\n- call Sam\n"}],)" + kOfferSent +
             R"(,"stream":true,"stream_options":{"include_usage":true},"temperature":0.7,"top_p":1})"},
        {"Ollama, the first request", ApiKind::Ollama, kQuestion,
         R"({"model":"qwen3","messages":[{"role":"system","content":"You are a helpful assistant."},)"
         R"({"role":"user","content":"Who are you?"}],)" + kOfferSent +
             R"(,"stream":true,"options":{"temperature":0.7,"top_p":1}})"},
        {"Ollama, the second request", ApiKind::Ollama, kSecondRound,
         R"({"model":"qwen3","messages":[{"role":"user","content":"What is on my list?"},)"
         R"({"role":"assistant","content":"","tool_calls":[{"function":)"
         R"({"name":"files__read_text_file","arguments":{"path":"todo.md"}}}]},)"
         R"({"role":"tool","tool_name":"files__read_text_file","content":"- buy milk\n- call Sam\n"}],)" + kOfferSent +
             R"(,"stream":true,"options":{"temperature":0.7,"top_p":1}})"},
    };
    for (const Case& c : cases) {
        // The reply is one line in the dialect's own stream shape: Ollama's object with done true,
        // or OpenAI's chunk with finish_reason stop. Getting "ok" back in text shows the reply was
        // read and not only the request sent.
        const std::string reply = c.api == ApiKind::Ollama
                                      ? R"({"message":{"role":"assistant","content":"ok"},"done":true})"
                                      : R"({"choices":[{"delta":{"content":"ok"},"finish_reason":"stop"}]})";
        // Only the OpenAI reply is framed as an event with the "data: " prefix. Only one exchange
        // is scripted, which the size check below relies on.
        ScriptServer server({read_request(), send(content_length_response("HTTP/1.1 200 OK", "text/event-stream",
                                                                          (c.api == ApiKind::OpenAI ? "data: " : "") +
                                                                              std::string(reply) + "\n"))});
        std::string text;
        const auto result = HttpBackend().send_chat_tools(
            server_for(server.url(), c.api), "qwen3", c.messages, {read_file_offer()}, RequestOptions{}, nullptr,
            [&](std::string_view piece) { text += piece; }, ignore_pieces());
        EXPECT_TRUE(result.ok()) << c.name << ": " << result.error();
        EXPECT_EQ(text, "ok") << c.name;
        const auto requests = server.requests();
        ASSERT_EQ(requests.size(), 1u) << c.name;
        // The body starts after the first "\r\n\r\n", which ends the headers, and the +4 skips
        // those four bytes. The comparison is exact, so any change to key order, spacing or
        // escaping fails.
        const std::size_t body_start = requests[0].find("\r\n\r\n");
        ASSERT_NE(body_start, std::string::npos) << c.name;
        EXPECT_EQ(requests[0].substr(body_start + 4), c.body) << c.name;
    }
}

// chat_request_body is called directly with a single message and no server. The expected prefix
// ends in `],"stream"`, so it also checks that no "tools" member appears between the messages and
// "stream" when nothing is offered.
TEST(ToolRequestBody, CallsAndAnswersInEachDialectsWords) {
    struct Case {
        std::string name;
        ApiKind api;
        ChatMessage message;
        std::string sent;
    };
    // The depth 2 is a number. Ollama's expected body keeps it unquoted inside the arguments
    // object, while OpenAI escapes the whole text as one string.
    const ToolCall list_call{.id = "call_2", .name = "files__list_directory", .arguments = R"({"path":".","depth":2})"};
    const std::vector<Case> cases = {
        {"OpenAI, text beside two calls", ApiKind::OpenAI, assistant_calling({kReadTodo, list_call}, "Looking."),
         R"({"role":"assistant","content":"Looking.","tool_calls":[)"
         R"({"id":"call_abc","type":"function","function":{"name":"files__read_text_file","arguments":"{\"path\":\"todo.md\"}"}},)"
         R"({"id":"call_2","type":"function","function":{"name":"files__list_directory","arguments":"{\"path\":\".\",\"depth\":2}"}}]})"},
        {"Ollama, text beside two calls", ApiKind::Ollama, assistant_calling({kReadTodo, list_call}, "Looking."),
         R"({"role":"assistant","content":"Looking.","tool_calls":[)"
         R"({"function":{"name":"files__read_text_file","arguments":{"path":"todo.md"}}},)"
         R"({"function":{"name":"files__list_directory","arguments":{"path":".","depth":2}}}]})"},
        {"Ollama, arguments that are a list", ApiKind::Ollama,
         assistant_calling({ToolCall{.id = "", .name = "t", .arguments = "[1,2]"}}),
         R"({"role":"assistant","content":"","tool_calls":[{"function":{"name":"t","arguments":{}}}]})"},
        {"Ollama, arguments that are not JSON", ApiKind::Ollama,
         assistant_calling({ToolCall{.id = "", .name = "t", .arguments = R"({"path":)"}}),
         R"({"role":"assistant","content":"","tool_calls":[{"function":{"name":"t","arguments":{}}}]})"},
        {"OpenAI, arguments sent as they were", ApiKind::OpenAI,
         assistant_calling({ToolCall{.id = "c", .name = "t", .arguments = R"({"path":)"}}),
         R"({"role":"assistant","content":null,"tool_calls":[{"id":"c","type":"function","function":{"name":"t","arguments":"{\"path\":"}}]})"},
        {"OpenAI, a tool's answer with quotes and a new line", ApiKind::OpenAI,
         tool_answer("call_abc", "files__read_text_file", "say \"hi\"\n\xc3\xa9"),
         "{\"role\":\"tool\",\"tool_call_id\":\"call_abc\",\"content\":\"say \\\"hi\\\"\\n\xc3\xa9\"}"},
        {"Ollama, an answer to a call", ApiKind::Ollama, tool_answer("", "files__read_text_file", "no such file"),
         R"({"role":"tool","tool_name":"files__read_text_file","content":"no such file"})"},
    };
    for (const Case& c : cases) {
        // Only the prefix up to "stream" is compared. Options and streaming flags are covered by
        // the test above.
        const std::string body = chat_request_body(c.api, "m", {c.message}, RequestOptions{});
        EXPECT_TRUE(body.starts_with(R"({"model":"m","messages":[)" + c.sent + "],\"stream\"")) << c.name << "\n" << body;
    }
}

}  // namespace
}  // namespace kelvo
