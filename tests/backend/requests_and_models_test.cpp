// What goes to the server (bodies with their keys in order, paths, headers) and how model lists
// are read in both dialects.
#include <gtest/gtest.h>

#include "backend/model_list.h"
#include "backend/request_body.h"
#include "backend_test_support.h"

namespace kelvo {
namespace {

using namespace testing;

// The user text holds a quote, a two-byte UTF-8 character, a newline and a tab. kSentMessages
// expects the quote, newline and tab escaped and the UTF-8 bytes sent raw.
const std::vector<ChatMessage> kMessages = {{"system", "Be brief."}, {"user", "Say \"h\xc3\xa9\"\n\tnow"}};
const std::string kSentMessages =
    R"([{"role":"system","content":"Be brief."},{"role":"user","content":"Say \"h)" "\xc3\xa9" R"(\"\n\tnow"}])";

// stream_options appears only in streamed OpenAI bodies. The token limit is added only when it is
// set: it is max_tokens for OpenAI and num_predict for Ollama, which takes the full 4294967295. A
// temperature of 0 is written as 0.
TEST(RequestBody, KeysComeInTheirOrderAndTheTokenLimitOnlyWhenSet) {
    struct Case {
        std::string name;
        ApiKind api;
        RequestOptions options;
        std::string body;
    };
    const std::vector<Case> cases = {
        {"OpenAI defaults", ApiKind::OpenAI, RequestOptions{},
         R"({"model":"llama3.2","messages":)" + kSentMessages +
             R"(,"stream":true,"stream_options":{"include_usage":true},"temperature":0.7,"top_p":1})"},
        {"OpenAI with a limit", ApiKind::OpenAI, RequestOptions{0.25, 0.9, 60, 512, false, true},
         R"({"model":"llama3.2","messages":)" + kSentMessages +
             R"(,"stream":false,"temperature":0.25,"top_p":0.9,"max_tokens":512})"},
        {"Ollama defaults", ApiKind::Ollama, RequestOptions{},
         R"({"model":"llama3.2","messages":)" + kSentMessages +
             R"(,"stream":true,"options":{"temperature":0.7,"top_p":1}})"},
        {"Ollama with a limit", ApiKind::Ollama, RequestOptions{0, 0.5, 60, 4294967295u, false, true},
         R"({"model":"llama3.2","messages":)" + kSentMessages +
             R"(,"stream":false,"options":{"temperature":0,"top_p":0.5,"num_predict":4294967295}})"},
    };
    for (const Case& c : cases) EXPECT_EQ(chat_request_body(c.api, "llama3.2", kMessages, c.options), c.body) << c.name;
    EXPECT_EQ(chat_request_body(ApiKind::OpenAI, "m", {}, RequestOptions{}),
              R"({"model":"m","messages":[],"stream":true,"stream_options":{"include_usage":true},"temperature":0.7,"top_p":1})");
    // With ask_usage off, stream_options is left out even though the request is streamed.
    RequestOptions without_usage;
    without_usage.ask_usage = false;
    EXPECT_EQ(chat_request_body(ApiKind::OpenAI, "m", {}, without_usage),
              R"({"model":"m","messages":[],"stream":true,"temperature":0.7,"top_p":1})");
}

// request_options copies temperature, top_p, timeout, max_tokens and stream from the data file.
TEST(RequestBody, OptionsComeFromTheDataFileDefaults) {
    DataFile data = DataFile::defaults();
    data.temperature = 0.3;
    data.top_p = 0.8;
    data.timeout = 42;
    data.max_tokens = 77;
    data.stream = false;
    const RequestOptions options = request_options(data);
    EXPECT_EQ(options.temperature, 0.3);
    EXPECT_EQ(options.top_p, 0.8);
    EXPECT_EQ(options.timeout, 42u);
    EXPECT_EQ(options.max_tokens, 77u);
    EXPECT_FALSE(options.stream);
}

TEST(RequestBody, ARequestGoesToTheDialectsPathWithItsBodyAndKey) {
    struct Case {
        ApiKind api;
        std::string path;
    };
    for (const Case& c : std::vector<Case>{{ApiKind::OpenAI, "/v1/chat/completions"}, {ApiKind::Ollama, "/api/chat"}}) {
        ScriptServer server({read_request(), send("HTTP/1.1 200 OK\r\nContent-Length: 0\r\n\r\n")});
        // The server url ends in /proxy, and the dialect's path must be appended after it rather
        // than replace it.
        Server target = server_for(server.url() + "/proxy", c.api, "sk-test");
        RequestOptions options;
        options.max_tokens = 9;
        const auto result =
            HttpBackend().send_chat(target, "llama3.2", kMessages, options, nullptr, [](std::string_view) {});
        EXPECT_FALSE(result.ok());  // an empty body is not a reply
        // Waiting until the script is done ensures the request has been fully recorded before it
        // is read.
        ASSERT_TRUE(server.wait_until_done());
        const auto requests = server.requests();
        ASSERT_EQ(requests.size(), 1u);
        const std::string& request = requests[0];
        const std::string body = chat_request_body(c.api, "llama3.2", kMessages, options);
        EXPECT_TRUE(request.starts_with("POST /proxy" + c.path + " HTTP/1.1\r\n")) << request;
        EXPECT_NE(request.find("\r\nAuthorization: Bearer sk-test\r\n"), std::string::npos) << request;
        EXPECT_NE(request.find("\r\nContent-Type: application/json\r\n"), std::string::npos) << request;
        // The request must end with the blank line and then exactly the body that
        // chat_request_body builds for the same options.
        EXPECT_TRUE(request.ends_with("\r\n\r\n" + body)) << request;
    }
}

// Names are sorted by byte value and deduplicated, so "10b" comes before "Zeta", then "zeta", then
// the name starting with a byte above 0x7F. Entries that are not objects, or whose id is not a
// string, are skipped; with a repeated key the first "id" wins.
TEST(ModelList, NamesAreReadSortedAndWithoutRepeats) {
    struct Case {
        std::string name;
        ApiKind api;
        std::string body;
        ModelList models;
    };
    const std::vector<Case> cases = {
        {"OpenAI", ApiKind::OpenAI,
         R"({"object":"list","data":[{"id":"model-id-0","object":"model","created":1686935002,"owned_by":"organization-owner"},{"id":"gpt-4o"}]})",
         {"gpt-4o", "model-id-0"}},
        {"a top-level list", ApiKind::OpenAI, R"([{"id":"b"},{"id":"a"},{"id":"b"}])", {"a", "b"}},
        {"entries that are not models are skipped", ApiKind::OpenAI,
         R"({"data":[{"id":7},"x",null,{"name":"n"},{"id":"kept","id":"second"}]})", {"kept"}},
        {"byte order", ApiKind::OpenAI,
         "{\"data\":[{\"id\":\"\xc3\xa9t\xc3\xa9\"},{\"id\":\"zeta\"},{\"id\":\"Zeta\"},{\"id\":\"10b\"}]}",
         {"10b", "Zeta", "zeta", "\xc3\xa9t\xc3\xa9"}},
        {"no models", ApiKind::OpenAI, R"({"object":"list","data":[]})", {}},
        {"Ollama", ApiKind::Ollama, R"({"models":[{"name":"qwen2.5:14b","model":"qwen2.5:14b"},{"name":"gemma2:9b"}]})",
         {"gemma2:9b", "qwen2.5:14b"}},
        {"Ollama entries with only a model", ApiKind::Ollama, R"({"models":[{"model":"b:1"},{"model":"a:1"}]})",
         {"a:1", "b:1"}},
        {"Ollama name not a text falls back to model", ApiKind::Ollama, R"({"models":[{"name":null,"model":"m"}]})",
         {"m"}},
        {"Ollama without models", ApiKind::Ollama, R"({"models":[]})", {}},
    };
    for (const Case& c : cases) {
        const auto models = read_model_list(c.api, c.body);
        ASSERT_TRUE(models.ok()) << c.name << ": " << models.error();
        EXPECT_EQ(*models, c.models) << c.name;
    }
}

TEST(ModelList, AnswersThatAreNotModelListsSaySo) {
    const std::string no_list = "The reply is not the model list (it has no list of models).";
    struct Case {
        std::string name;
        ApiKind api;
        std::string body;
        std::string message;
    };
    // Parse failures give the parser's reason and byte offset: in "404 page not found" the number
    // 404 parses, and the first non-space byte after it is byte 4. An error object's message is
    // passed on. A list of the wrong shape, or the other dialect's list, gets no_list.
    const std::vector<Case> cases = {
        {"not JSON", ApiKind::OpenAI, "404 page not found",
         "The server answered, but not with JSON (trailing characters at byte 4). Is this the right server type?"},
        {"HTML", ApiKind::Ollama, "<html></html>",
         "The server answered, but not with JSON (unexpected character at byte 0). Is this the right server type?"},
        {"an error", ApiKind::OpenAI, R"({"error":{"message":"Unauthorized","type":"auth"}})",
         "The reply is not the model list: Unauthorized"},
        {"Ollama models as an object", ApiKind::Ollama, R"({"models":{"name":"a"}})", no_list},
        {"OpenAI data null", ApiKind::OpenAI, R"({"object":"list","data":null})", no_list},
        {"Ollama asked a list", ApiKind::Ollama, R"([{"name":"a"}])", no_list},
        {"OpenAI asked for tags", ApiKind::OpenAI, R"({"models":[{"name":"a"}]})", no_list},
    };
    for (const Case& c : cases) {
        const auto models = read_model_list(c.api, c.body);
        EXPECT_EQ(models.ok() ? "ok" : models.error(), c.message) << c.name;
    }
}

TEST(ModelList, AModelListIsOneGetToTheDialectsPath) {
    struct Case {
        ApiKind api;
        std::string request_line;
        std::string answer;
    };
    const std::vector<Case> cases = {
        {ApiKind::OpenAI, "GET /v1/models HTTP/1.1", R"({"object":"list","data":[{"id":"b"},{"id":"a"}]})"},
        {ApiKind::Ollama, "GET /api/tags HTTP/1.1", R"({"models":[{"name":"b"},{"name":"a"}]})"},
    };
    for (const Case& c : cases) {
        // Chunked and cut in the middle of a name.
        const std::string answer =
            "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nTransfer-Encoding: chunked\r\n\r\n" +
            chunked_every(c.answer, 11);
        ScriptServer server({read_request(), send(answer)});
        const auto models = models_of(server, c.api);
        ASSERT_TRUE(models.ok()) << models.error();
        // Both servers list b before a, and the result must still come back sorted.
        EXPECT_EQ(*models, (ModelList{"a", "b"}));
        const auto requests = server.requests();
        ASSERT_EQ(requests.size(), 1u);
        EXPECT_TRUE(requests[0].starts_with(c.request_line + "\r\n")) << requests[0];
        // The GET carries no Content-Type and must end at the blank line, so it sends no body.
        EXPECT_EQ(requests[0].find("Content-Type"), std::string::npos) << requests[0];
        EXPECT_TRUE(requests[0].ends_with("\r\n\r\n")) << requests[0];
    }
}

TEST(ModelList, AServerThatIsNotThereIsNotAskedTwice) {
    ScriptServer server({read_request(), hold_open()});
    // hold_open never answers, so with a 1 s timeout the error names that time. Exactly one
    // recorded request shows the timed-out ask is not repeated.
    const auto models = models_of(server, ApiKind::OpenAI, 1);
    EXPECT_EQ(models.ok() ? "ok" : models.error(),
              "The server sent nothing for 1 s (timeout). Raise the timeout in Settings for slow models.");
    EXPECT_EQ(server.requests().size(), 1u);
}

}  // namespace
}  // namespace kelvo
