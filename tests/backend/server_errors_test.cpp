// Servers that refuse, speak the other dialect, or misbehave: every failure ends as one sentence
// in the server's own words where it gave any.
#include <gtest/gtest.h>

#include "backend/reply_stream.h"
#include "backend/stream_lines.h"
#include "backend/wrong_dialect.h"
#include "store/server_address.h"
#include "backend_test_support.h"

namespace kelvo {
namespace {

using namespace testing;

// A proxy's HTML error page with CRLF line endings; the expected message for it is this text minus
// its last two bytes, so the trailing CRLF of the body is trimmed but the inner line breaks stay.
const std::string kNginx502 =
    "<html>\r\n<head><title>502 Bad Gateway</title></head>\r\n<body>\r\n<center><h1>502 Bad Gateway</h1></center>\r\n"
    "<hr><center>nginx/1.18.0 (Ubuntu)</center>\r\n</body>\r\n</html>\r\n";

// A tags list with three entries, only the first carrying full details; the wrong-dialect cases
// expect "3 models found there" from it, so adding or removing an entry changes those expected
// messages.
const std::string kOllamaTags =
    R"({"models":[{"name":"llama3.2:latest","model":"llama3.2:latest","modified_at":"2025-05-04T17:37:44.706015396-07:00","size":2019393189,"digest":"a80c4f17acd55265feec403c7aef86be0c25983ab279d83f3bcd3abbcb5b8b72","details":{"parent_model":"","format":"gguf","family":"llama","families":["llama"],"parameter_size":"3.2B","quantization_level":"Q4_K_M"}},{"name":"qwen2.5:14b","model":"qwen2.5:14b"},{"name":"gemma2:9b","model":"gemma2:9b"}]})";

// Wraps a body in a Content-Length response with the JSON content type, so each case only states
// its status line and body.
std::string json_answer(const std::string& status_line, const std::string& body) {
    return content_length_response(status_line, "application/json", body);
}

// Ollama's answer to a path it does not serve.
const std::string kOllamaNoSuchPath =
    content_length_response("HTTP/1.1 404 Not Found", "text/plain", "404 page not found");

// Each refusal arrives on the first request and ends the chat with "Server answered HTTP {status}:
// " and the server's own text, which can be an error message field, a bare error string, the whole
// error object written compactly, the body itself, or the status line's reason phrase when the
// body is empty; the 401 and 403 cases add a hint about the key, and the redirect adds its
// Location.
TEST(StatusCheck, RefusalsSayWhatTheServerSaid) {
    // 500 plain bytes; the expected message keeps the first 400.
    const std::string long_words(500, 'x');
    std::string long_accented;
    // 500 repetitions of a two-byte sequence, 1000 bytes in all; the expected message keeps 800
    // bytes, which is 400 characters, so the cut counts characters (a byte cut would keep only
    // 200).
    for (int i = 0; i < 500; ++i) long_accented += "\xc3\xa9";
    struct Case {
        std::string name;
        ApiKind api;
        std::string answer;
        std::string message;
        std::uint16_t status;
    };
    // In the error-without-a-message case the object comes back with its spaces removed; in the
    // last case the chunk size 40 is hexadecimal, 64 bytes, but only 20 arrive, and the message
    // keeps those with the leading spaces trimmed.
    const std::vector<Case> cases = {
        {"OpenAI wrong key", ApiKind::OpenAI,
         json_answer("HTTP/1.1 401 Unauthorized",
                     R"({"error":{"message":"Incorrect API key provided: sk-VKMI***wjh3. You can find your API key at https://platform.openai.com/account/api-keys.","type":"invalid_request_error","param":null,"code":"invalid_api_key"}})"),
         "Server answered HTTP 401: Incorrect API key provided: sk-VKMI***wjh3. You can find your API key at "
         "https://platform.openai.com/account/api-keys. Check the API key.",
         401},
        {"llama.cpp wrong key", ApiKind::OpenAI,
         json_answer("HTTP/1.1 401 Unauthorized",
                     R"({"error":{"code":401,"message":"Invalid API Key","type":"authentication_error"}})"),
         "Server answered HTTP 401: Invalid API Key Check the API key.", 401},
        {"forbidden without a body", ApiKind::OpenAI, "HTTP/1.1 403 Forbidden\r\nContent-Length: 0\r\n\r\n",
         "Server answered HTTP 403: Forbidden Check the API key.", 403},
        {"OpenAI model not found", ApiKind::OpenAI,
         json_answer("HTTP/1.1 404 Not Found",
                     R"({"error":{"message":"The model `gpt-4` does not exist or you do not have access to it.","type":"invalid_request_error","param":null,"code":"model_not_found"}})"),
         "Server answered HTTP 404: The model `gpt-4` does not exist or you do not have access to it.", 404},
        {"older vLLM model not found", ApiKind::OpenAI,
         json_answer("HTTP/1.1 404 Not Found",
                     R"({"object":"error","message":"The model `x` does not exist.","type":"NotFoundError","param":null,"code":404})"),
         "Server answered HTTP 404: The model `x` does not exist.", 404},
        {"Ollama model not found", ApiKind::Ollama,
         content_length_response("HTTP/1.1 404 Not Found", "application/json; charset=utf-8",
                                 R"({"error":"model 'x' not found"})"),
         "Server answered HTTP 404: model 'x' not found", 404},
        {"Ollama model required", ApiKind::Ollama,
         json_answer("HTTP/1.1 400 Bad Request", R"({"error":"model is required"})"),
         "Server answered HTTP 400: model is required", 400},
        {"llama.cpp loading", ApiKind::OpenAI,
         json_answer("HTTP/1.1 503 Service Unavailable",
                     R"({"error": {"code": 503, "message": "Loading model", "type": "unavailable_error"}})"),
         "Server answered HTTP 503: Loading model", 503},
        {"error without a message", ApiKind::OpenAI,
         json_answer("HTTP/1.1 500 Internal Server Error", R"({"error": {"code": 500, "detail": ["a", null]}})"),
         R"(Server answered HTTP 500: {"code":500,"detail":["a",null]})", 500},
        {"HTML page from a proxy", ApiKind::OpenAI,
         content_length_response("HTTP/1.1 502 Bad Gateway", "text/html", kNginx502),
         "Server answered HTTP 502: " + kNginx502.substr(0, kNginx502.size() - 2), 502},
        {"long words are cut to 400 characters", ApiKind::OpenAI,
         json_answer("HTTP/1.1 500 Internal Server Error", R"({"error":")" + long_words + R"("})"),
         "Server answered HTTP 500: " + long_words.substr(0, 400), 500},
        {"characters, not bytes", ApiKind::OpenAI,
         content_length_response("HTTP/1.1 500 Internal Server Error", "text/plain", long_accented + "\n"),
         "Server answered HTTP 500: " + long_accented.substr(0, 800), 500},
        {"redirect", ApiKind::OpenAI,
         "HTTP/1.1 301 Moved Permanently\r\nLocation: https://models.example/v1/chat/completions\r\n"
         "Content-Length: 0\r\n\r\n",
         "Server answered HTTP 301: Moved Permanently The server redirects to "
         "https://models.example/v1/chat/completions; update the address.",
         301},
        {"a body cut off inside a chunk keeps what arrived", ApiKind::OpenAI,
         "HTTP/1.1 500 Internal Server Error\r\nTransfer-Encoding: chunked\r\n\r\n40\r\n  upstream went away",
         "Server answered HTTP 500: upstream went away", 500},
    };
    for (const Case& c : cases) {
        // A second script catches a needless question about the dialect.
        ScriptServer server({{read_request(), send(c.answer)}, {read_request(), send(json_answer("HTTP/1.1 200 OK", kOllamaTags))}});
        // Only the dialect is set; every other chat setting keeps its default.
        ChatSetup setup;
        setup.api = c.api;
        const ChatRun run = chat_with(server, setup);
        EXPECT_EQ(run.outcome(), c.message) << c.name;
        // A refusal always carries the HTTP status as a number, besides the one in the message
        // text.
        EXPECT_EQ(run.failure.status, std::optional<std::uint16_t>(c.status)) << c.name;
        // A refusal comes before any reply text, so no pieces are streamed.
        EXPECT_TRUE(run.pieces.empty()) << c.name;
        // One request means no case, not even the 404s that name a model, led the client to probe
        // the other dialect.
        EXPECT_EQ(server.requests().size(), 1u) << c.name;
    }
}

// When a failure looks like the other dialect, the client asks the other dialect's model-list
// path; a model list there yields a message naming that dialect, the count found and the setting
// to change, followed by the first failure after "The server said:" without its "Server answered"
// prefix. When the probe fails or gives no list, the first message stands unchanged.
TEST(WrongDialect, AServerOfTheOtherKindIsNamedWithTheSettingToChange) {
    struct Case {
        std::string name;
        ApiKind configured;
        bool chat;  // else a model list
        std::string first_answer;
        // Only the request line is given; it is matched as a prefix of the recorded request
        // followed by CRLF.
        std::string second_request;  // the question in the other dialect
        std::string second_answer;
        std::string message;
    };
    // The method-not-allowed case lists three ids with "a" twice and expects 2 models, so
    // duplicate ids count once, and a top-level array counts as a model list. A 200 whose data is
    // null still fails as "not the model list" and leads to a probe, and an empty models array
    // counts as 0 models found, while a models object is no list and keeps the first message.
    const std::vector<Case> cases = {
        {"model list from an Ollama server", ApiKind::OpenAI, false, kOllamaNoSuchPath, "GET /api/tags HTTP/1.1",
         json_answer("HTTP/1.1 200 OK", kOllamaTags),
         "This server speaks the Ollama API, not OpenAI-compatible (3 models found there). Open the Servers page (3), "
         "press e and set Type to Ollama. The server said: HTTP 404: 404 page not found"},
        {"chat with an Ollama server", ApiKind::OpenAI, true, kOllamaNoSuchPath, "GET /api/tags HTTP/1.1",
         json_answer("HTTP/1.1 200 OK", R"({"models":[{"name":"llama3.2:latest"}]})"),
         "This server speaks the Ollama API, not OpenAI-compatible (1 model found there). Open the Servers page (3), "
         "press e and set Type to Ollama. The server said: HTTP 404: 404 page not found"},
        {"chat with an OpenAI-compatible server", ApiKind::Ollama, true,
         json_answer("HTTP/1.1 404 Not Found", R"({"detail":"Not Found"})"), "GET /v1/models HTTP/1.1",
         json_answer("HTTP/1.1 200 OK",
                     R"({"object":"list","data":[{"id":"model-id-0","object":"model","created":1686935002,"owned_by":"organization-owner"},{"id":"model-id-1"}]})"),
         "This server speaks the OpenAI-compatible API, not Ollama (2 models found there). Open the Servers page "
         "(3), press e and set Type to OpenAI-compatible. The server said: HTTP 404: {\"detail\":\"Not Found\"}"},
        {"method not allowed", ApiKind::Ollama, true,
         "HTTP/1.1 405 Method Not Allowed\r\nContent-Length: 0\r\n\r\n", "GET /v1/models HTTP/1.1",
         json_answer("HTTP/1.1 200 OK", R"([{"id":"a"},{"id":"b"},{"id":"a"}])"),
         "This server speaks the OpenAI-compatible API, not Ollama (2 models found there). Open the Servers page "
         "(3), press e and set Type to OpenAI-compatible. The server said: HTTP 405: Method Not Allowed"},
        {"Ollama's OpenAI side with no models", ApiKind::OpenAI, false,
         json_answer("HTTP/1.1 200 OK", R"({"object":"list","data":null})"), "GET /api/tags HTTP/1.1",
         json_answer("HTTP/1.1 200 OK", R"({"models":[]})"),
         "This server speaks the Ollama API, not OpenAI-compatible (0 models found there). Open the Servers page (3), "
         "press e and set Type to Ollama. The server said: The reply is not the model list (it has no list of "
         "models)."},
        {"the other dialect fails too", ApiKind::OpenAI, true, kOllamaNoSuchPath, "GET /api/tags HTTP/1.1",
         kOllamaNoSuchPath, "Server answered HTTP 404: 404 page not found"},
        {"the other dialect is not a model list", ApiKind::OpenAI, false, kOllamaNoSuchPath, "GET /api/tags HTTP/1.1",
         json_answer("HTTP/1.1 200 OK", R"({"models":{}})"), "Server answered HTTP 404: 404 page not found"},
    };
    for (const Case& c : cases) {
        ScriptServer server({{read_request(), send(c.first_answer)}, {read_request(), send(c.second_answer)}});
        std::string message;
        std::optional<std::uint16_t> status;
        // Chat and model-list requests both go through the same probe, so each case picks one of
        // the two entry points.
        if (c.chat) {
            ChatSetup setup;
            setup.api = c.configured;
            const ChatRun run = chat_with(server, setup);
            message = run.outcome();
            status = run.failure.status;
        } else {
            const auto models = models_of(server, c.configured);
            // A successful list shows as "ok", which no case expects, so a success always fails
            // the check.
            message = models.ok() ? "ok" : models.error();
            if (!models.ok()) status = models.failure().status;
        }
        EXPECT_EQ(message, c.message) << c.name;
        // A status is present exactly when the first answer is not a 200; the case with a null
        // data list fails with no HTTP status.
        EXPECT_EQ(status.has_value(), c.first_answer.find(" 200 OK") == std::string::npos) << c.name;
        // Waiting for the script to finish makes sure the second request has been recorded before
        // the requests are read.
        ASSERT_TRUE(server.wait_until_done()) << c.name;
        const auto requests = server.requests();
        ASSERT_EQ(requests.size(), 2u) << c.name;
        // The exact method and path of the probe are checked, not only that a second request
        // happened.
        EXPECT_TRUE(requests[1].starts_with(c.second_request + "\r\n")) << c.name << ": " << requests[1];
    }
}

// Which failures lead to a probe in the other dialect: among those with a status, 405 and 501
// always do, while 400 and 500 do not; a 404 does only when its text, as in these cases, does not
// mention a model, whatever the letter case. Without a status, route-like messages and a reply
// that is not a model list do, and a dropped connection does not.
TEST(WrongDialect, OnlyFailuresThatLookLikeTheOtherDialectAsk) {
    struct Case {
        RequestError failure;
        bool asks;
    };
    const std::vector<Case> cases = {
        {{"Server answered HTTP 404: 404 page not found", 404}, true},
        {{"Server answered HTTP 404: model 'x' not found", 404}, false},
        {{"Server answered HTTP 404: The MODEL `x` does not exist.", 404}, false},
        {{"Server answered HTTP 405: Method Not Allowed", 405}, true},
        {{"Server answered HTTP 501: Not Implemented", 501}, true},
        {{"Server answered HTTP 400: unknown endpoint", 400}, false},
        {{"Server answered HTTP 500: Internal Server Error", 500}, false},
        {{"Unexpected endpoint or method. (POST /api/chat)", std::nullopt}, true},
        {{"Unknown route", std::nullopt}, true},
        {{"no route to /api/chat", std::nullopt}, true},
        {{"The reply is not the model list: nope", std::nullopt}, true},
        {{"Connection problem: the connection closed in the middle of a reply", std::nullopt}, false},
    };
    for (const Case& c : cases) EXPECT_EQ(might_be_other_dialect(c.failure), c.asks) << c.failure.message;
}

TEST(HostileServer, BrokenAndSilentServersEndWithTheirMessages) {
    const std::string text_line = "data: {\"choices\":[{\"delta\":{\"content\":\"So far\"}}]}\n\n";
    struct Case {
        std::string name;
        ServerScript script;
        // Seconds; the expected messages for the timeout of 1 say "1 s".
        std::uint32_t timeout;
        std::string message;
        std::string text;
    };
    // Text streamed before the failure is kept alongside the message, as "So far" shows; in the
    // chunked cases, the size 64 is hexadecimal, 100 bytes, of which far fewer arrive before the
    // close.
    const std::vector<Case> cases = {
        {"accepts and never answers", {read_request(), hold_open()}, 1,
         "The server sent nothing for 1 s (timeout). Raise the timeout in Settings for slow models.", ""},
        {"goes quiet in the middle of a reply",
         {read_request(), send("HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n" + chunked({text_line})),
          hold_open()},
         1, "The server sent nothing for 1 s (timeout). Raise the timeout in Settings for slow models.", "So far"},
        {"closes inside a chunk",
         {read_request(), send("HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n" + chunked({text_line}) +
                               "64\r\ndata: {\"choices\":[{\"delta\":{\"con")},
         30, "Connection problem: the connection closed in the middle of a reply", "So far"},
        {"closes inside the first chunk",
         {read_request(), send("HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n64\r\ndata: {\"cho")}, 30,
         "Connection problem: the connection closed in the middle of a reply", ""},
    };
    for (const Case& c : cases) {
        ScriptServer server(c.script);
        ChatSetup setup;
        setup.timeout = c.timeout;
        const ChatRun run = chat_with(server, setup);
        EXPECT_EQ(run.outcome(), c.message) << c.name;
        EXPECT_EQ(run.text(), c.text) << c.name;
    }
}

// A stream line longer than kMaxStreamLineBytes, counting its line feed, ends the reply with
// kStreamLineTooLong and keeps the text read before it; a line of exactly the limit is still read.
TEST(HostileServer, AnEndlessLineStopsAtTheLineLimit) {
    const std::string head = "HTTP/1.1 200 OK\r\nContent-Type: text/event-stream\r\n\r\n";
    const std::string text_line = "data: {\"choices\":[{\"delta\":{\"content\":\"Before\"}}]}\n\n";
    const std::string done = "data: {\"choices\":[{\"delta\":{\"content\":\" after\"},\"finish_reason\":\"stop\"}]}\n\n";
    struct Case {
        std::string name;
        // With the feed this gives kMaxStreamLineBytes - 1 + 1 bytes for the first case and one
        // more than the limit for the second.
        std::uint64_t line_bytes;  // a line of ':' comment bytes, before its line feed
        std::string outcome;
        std::string text;
    };
    const std::vector<Case> cases = {
        // Exactly the limit with its line feed is still one line (a comment, skipped).
        {"limit with the line feed", kMaxStreamLineBytes - 1, "ok", "Before after"},
        {"limit without the line feed", kMaxStreamLineBytes, kStreamLineTooLong, "Before"},
        {"17 MiB", 17u << 20, kStreamLineTooLong, "Before"},
    };
    for (const Case& c : cases) {
        // The feed that ends the long line and the finishing line arrive in a separate send, so
        // the too-long cases fail before the finishing line can add " after".
        ScriptServer server(
            {read_request(), send(head + text_line), send_repeated(':', c.line_bytes), send("\n" + done)});
        // The default setup is used; "ok" as the outcome means the stream finished normally.
        const ChatRun run = chat_with(server);
        EXPECT_EQ(run.outcome(), c.outcome) << c.name;
        EXPECT_EQ(run.text(), c.text) << c.name;
    }
}

// An empty address, an unsupported scheme and a port above 65535 each fail before any connection,
// and the chat's outcome is exactly the error parse_server_address gives for that text.
TEST(HostileServer, AnAddressThatCannotBeReadIsTheResult) {
    for (const std::string url : {"", "ftp://127.0.0.1:1", "http://127.0.0.1:99999"}) {
        const ChatRun run = chat_with(url);
        EXPECT_EQ(run.outcome(), parse_server_address(url).error()) << url;
        EXPECT_TRUE(run.pieces.empty());
    }
}

}  // namespace
}  // namespace kelvo
