// What a reply cost, as servers of both dialects say it, streamed and whole; and servers that
// refuse to be asked for it.
#include <gtest/gtest.h>

#include "backend/reply_json.h"
#include "backend/stream_line_reading.h"
#include "backend_test_support.h"
#include "store/usage_text.h"

namespace kelvo {
namespace {

using namespace testing;

// outcome is "ok" or the failure message, so one string comparison covers both paths. usage is
// filled only on success.
struct UsageRun {
    std::string outcome;
    std::string text;
    std::optional<Usage> usage;
};

// Sends kQuestion with no tool offers and a chosen stream flag. Text pieces are appended in order,
// so "Hel" then "lo" gives "Hello".
UsageRun usage_run(const HttpBackend& backend, const Server& server, bool stream) {
    RequestOptions options;
    options.stream = stream;
    UsageRun run;
    const auto result = backend.send_chat_tools(server, "m", kQuestion, {}, options, nullptr,
                                                [&](std::string_view piece) { run.text += piece; }, ignore_pieces());
    run.outcome = result.ok() ? "ok" : result.failure().message;
    if (result.ok()) run.usage = result->usage;
    return run;
}

// Frames each event as a "data:" line followed by a blank line. For example, {"a","[DONE]"} gives
// "data: a\n\ndata: [DONE]\n\n".
std::string sse(const std::vector<std::string>& events) {
    std::string body;
    for (const std::string& event : events) body += "data: " + event + "\n\n";
    return body;
}

// The figures come in a last chunk with empty choices, after the chunk with finish_reason stop.
// Every earlier chunk has usage null. The expected counts are 437 and 9, and total_tokens is not
// checked.
const std::string kOpenAiStream = sse({
    R"({"id":"c","object":"chat.completion.chunk","choices":[{"index":0,"delta":{"content":"Hel"},"finish_reason":null}],"usage":null})",
    R"({"id":"c","object":"chat.completion.chunk","choices":[{"index":0,"delta":{"content":"lo"},"finish_reason":null}],"usage":null})",
    R"({"id":"c","object":"chat.completion.chunk","choices":[{"index":0,"delta":{},"finish_reason":"stop"}],"usage":null})",
    R"({"id":"c","object":"chat.completion.chunk","created":1,"model":"m","choices":[],"usage":{"prompt_tokens":437,"completion_tokens":9,"total_tokens":446}})",
    "[DONE]",
});

const std::string kOllamaStream =
    R"({"model":"m","message":{"role":"assistant","content":"Hel"},"done":false})" "\n"
    R"({"model":"m","message":{"role":"assistant","content":"lo"},"done":false})" "\n"
    R"({"model":"m","message":{"role":"assistant","content":""},"done":true,"done_reason":"stop",)"
    R"("total_duration":9000000000,"prompt_eval_count":26,"prompt_eval_duration":130000000,)"
    R"("eval_count":312,"eval_duration":7600000000})" "\n";

TEST(UsageReplies, EachDialectSaysWhatTheReplyCostStreamedAndWhole) {
    struct Case {
        std::string name;
        ApiKind api;
        bool stream;
        std::string content_type;
        std::string body;
        Usage usage;
        bool timed;  // the seconds come from the pieces' arrival, not from the server
    };
    // OpenAI replies carry no duration, so their expected seconds stay empty and are not compared.
    // For "Ollama whole", eval_duration 500000000 ns gives 0.5.
    const std::vector<Case> cases = {
        {"OpenAI streamed", ApiKind::OpenAI, true, "text/event-stream", kOpenAiStream, Usage{437, 9, {}}, true},
        {"OpenAI whole", ApiKind::OpenAI, false, "application/json",
         R"({"id":"c","choices":[{"index":0,"message":{"role":"assistant","content":"Hello"},"finish_reason":"stop"}],)"
         R"("usage":{"prompt_tokens":12,"completion_tokens":2,"total_tokens":14}})",
         Usage{12, 2, {}}, true},
        {"Ollama streamed", ApiKind::Ollama, true, "application/x-ndjson", kOllamaStream, Usage{26, 312, 7.6}, false},
        {"Ollama whole", ApiKind::Ollama, false, "application/json",
         R"({"model":"m","message":{"role":"assistant","content":"Hello"},"done":true,"prompt_eval_count":5,)"
         R"("eval_count":2,"eval_duration":500000000})",
         Usage{5, 2, 0.5}, false},
    };
    for (const Case& c : cases) {
        ScriptServer server({read_request(), send(content_length_response("HTTP/1.1 200 OK", c.content_type, c.body))});
        const UsageRun run = usage_run(HttpBackend(), server_for(server.url(), c.api), c.stream);
        EXPECT_EQ(run.outcome, "ok") << c.name;
        EXPECT_EQ(run.text, "Hello") << c.name;
        ASSERT_TRUE(run.usage) << c.name;
        EXPECT_EQ(run.usage->prompt_tokens, c.usage.prompt_tokens) << c.name;
        EXPECT_EQ(run.usage->completion_tokens, c.usage.completion_tokens) << c.name;
        // Measured seconds depend on the clock, so only their presence and a non-negative value
        // are checked. Seconds from the server are compared exactly.
        if (c.timed) {
            ASSERT_TRUE(run.usage->seconds) << c.name;
            EXPECT_GE(*run.usage->seconds, 0.0) << c.name;
        } else {
            EXPECT_EQ(run.usage->seconds, c.usage.seconds) << c.name;
        }
    }
}

// Every answer parses as JSON but must give no usage at all, whether read as a whole reply or as
// one stream line. Negative numbers, strings, fractions, null and 1e300 (beyond a 64-bit count)
// are all rejected rather than giving a partial usage.
TEST(UsageReplies, RepliesWithoutFiguresOrWithBrokenOnesHaveNone) {
    struct Case {
        std::string name;
        ApiKind api;
        std::string answer;
    };
    const std::vector<Case> cases = {
        {"no usage", ApiKind::OpenAI, R"({"choices":[{"message":{"content":"x"}}]})"},
        {"usage null", ApiKind::OpenAI, R"({"choices":[],"usage":null})"},
        {"counts that are no counts", ApiKind::OpenAI,
         R"({"usage":{"prompt_tokens":-3,"completion_tokens":"nine","total_tokens":1.5}})"},
        {"Ollama line before the end", ApiKind::Ollama, R"({"message":{"content":"x"},"done":false})"},
        {"Ollama counts that are no counts", ApiKind::Ollama,
         R"({"done":true,"prompt_eval_count":1e300,"eval_count":null,"eval_duration":-1})"},
    };
    for (const Case& c : cases) {
        const JsonParseResult parsed = parse(c.answer);
        // The parse is asserted first so that a failure points at usage reading, not at the JSON.
        ASSERT_TRUE(parsed) << c.name;
        EXPECT_FALSE(reply_usage(c.api, parsed.value())) << c.name;
        EXPECT_FALSE(read_stream_line_fully(c.api, c.answer).usage) << c.name;
    }
}

// The lines of one stream read with the shape of the line before still give the figures of the
// line that carries them, and only that line.
TEST(UsageReplies, TheFastLineReaderFindsTheFiguresOnTheLastLine) {
    // One reader is reused across lines, which is what the comment above this test is about.
    StreamLineReader reader(ApiKind::OpenAI);
    const std::string text_line =
        R"({"id":"c","choices":[{"index":0,"delta":{"content":"a"},"finish_reason":null}],"usage":null})";
    for (int k = 0; k < 3; ++k) EXPECT_FALSE(reader.read(text_line).usage);
    // This line has a different shape from the three before it: empty choices and a usage object
    // with prompt 4 and completion 3.
    const StreamLineReading& last = reader.read(R"({"id":"c","choices":[],"usage":{"prompt_tokens":4,"completion_tokens":3}})");
    ASSERT_TRUE(last.usage);
    EXPECT_EQ(last.usage->completion_tokens, std::optional<std::uint64_t>(3));
    // A text line after the figures gives none again, so figures do not carry over from one line
    // to the next.
    EXPECT_FALSE(reader.read(text_line).usage);

    StreamLineReader ollama(ApiKind::Ollama);
    EXPECT_FALSE(ollama.read(R"({"message":{"content":"a"},"done":false})").usage);
    EXPECT_FALSE(ollama.read(R"({"message":{"content":"b"},"done":false})").usage);
    // Only the line with done true has figures: eval_count 2 becomes completion tokens 2.
    const StreamLineReading& done = ollama.read(R"({"message":{"content":""},"done":true,"eval_count":2})");
    ASSERT_TRUE(done.usage);
    EXPECT_EQ(done.usage->completion_tokens, std::optional<std::uint64_t>(2));
}

// A server that does not know stream_options refuses the request; it is sent again without, and
// the server is not asked again in the same run. Other servers still are.
TEST(UsageReplies, AServerThatRefusesToBeAskedIsAskedNoMore) {
    // A 400 whose message names stream_options. In the test below, this is the answer that leads
    // to the request being sent again without that member.
    const std::string refusal = content_length_response(
        "HTTP/1.1 400 Bad Request", "application/json",
        R"({"error":{"message":"Unrecognized request argument supplied: stream_options","type":"invalid_request_error"}})");
    const std::string answer = content_length_response("HTTP/1.1 200 OK", "text/event-stream",
                                                       sse({R"({"choices":[{"delta":{"content":"Hello"},"finish_reason":"stop"}]})",
                                                            "[DONE]"}));
    // Three exchanges are scripted: the refusal, then two answers. The first run uses two of them
    // and the second run uses the third.
    ScriptServer refusing({ServerScript{read_request(), send(refusal)}, ServerScript{read_request(), send(answer)},
                           ServerScript{read_request(), send(answer)}});
    ScriptServer other({ServerScript{read_request(), send(answer)}});
    // A single backend serves all three runs. The second run's request leaves out stream_options
    // without being refused again, so what the first run learned has to last across runs.
    const HttpBackend backend;
    const UsageRun first = usage_run(backend, server_for(refusing.url(), ApiKind::OpenAI), true);
    EXPECT_EQ(first.outcome, "ok");
    EXPECT_EQ(first.text, "Hello");
    // The retried request asked for no usage, and the answer has none, so the run succeeds with
    // text and no figures.
    EXPECT_FALSE(first.usage);
    const UsageRun second = usage_run(backend, server_for(refusing.url(), ApiKind::OpenAI), true);
    EXPECT_EQ(second.outcome, "ok");
    Server other_server = server_for(other.url(), ApiKind::OpenAI);
    // The other server gets an id different from the refusing server's. Its request below must
    // still carry stream_options.
    other_server.id = "other";
    EXPECT_EQ(usage_run(backend, other_server, true).outcome, "ok");

    // The server is waited on before its requests are read.
    ASSERT_TRUE(refusing.wait_until_done());
    const std::vector<std::string> requests = refusing.requests();
    ASSERT_EQ(requests.size(), 3u);
    EXPECT_NE(requests[0].find(R"("stream_options":{"include_usage":true})"), std::string::npos);
    EXPECT_EQ(requests[1].find("stream_options"), std::string::npos);
    EXPECT_EQ(requests[2].find("stream_options"), std::string::npos);
    ASSERT_TRUE(other.wait_until_done());
    EXPECT_NE(other.requests().at(0).find("stream_options"), std::string::npos);
}

// Any other 400 is the user's to read, and the request is not sent again.
TEST(UsageReplies, OtherRefusalsAreNotSentAgain) {
    // A single exchange with a 400 that does not mention stream_options.
    ScriptServer server({ServerScript{read_request(), send(content_length_response("HTTP/1.1 400 Bad Request",
                                                                                   "application/json",
                                                                                   R"({"error":"model not found"})"))}});
    const UsageRun run = usage_run(HttpBackend(), server_for(server.url(), ApiKind::OpenAI), true);
    // The failure message includes the server's own error text.
    EXPECT_NE(run.outcome.find("model not found"), std::string::npos) << run.outcome;
    ASSERT_TRUE(server.wait_until_done());
    // Exactly one request means the refusal was not retried.
    EXPECT_EQ(server.requests().size(), 1u);
}

// Only completion tokens and speed are shown, joined by the separator passed in. 312 tokens over
// 7.6 s gives about 41.05, shown as 41, while 3 over 2.0 keeps 1.5. One token is singular, and
// 12345 gets a thousands comma. Zero seconds or zero tokens leave out the speed, and missing
// completion tokens give empty text even when prompt tokens and seconds are known.
TEST(UsageText, TokensAndSpeedAsPeopleReadThem) {
    struct Case {
        Usage usage;
        std::string text;
    };
    const std::vector<Case> cases = {
        {Usage{437, 312, 7.6}, "312 tokens \u00B7 41 tok/s"},
        {Usage{{}, 1, {}}, "1 token"},
        {Usage{{}, 12345, 0.0}, "12,345 tokens"},
        {Usage{{}, 3, 2.0}, "3 tokens \u00B7 1.5 tok/s"},
        {Usage{{}, 0, 1.0}, "0 tokens"},
        {Usage{437, {}, 2.0}, ""},
        {Usage{}, ""},
    };
    for (const Case& c : cases) EXPECT_EQ(usage_figures_text(c.usage, "\u00B7"), c.text) << c.text;
}

}  // namespace
}  // namespace kelvo
