// Streamed and whole replies as real servers send them, through every body framing: the pieces
// arrive in order and whole, whatever the chunks did to lines and characters.
#include <gtest/gtest.h>

#include "backend/chat_reply.h"
#include "backend/reply_stream.h"
#include "backend_test_support.h"

namespace kelvo {
namespace {

using namespace testing;

// The choices text is pasted between the brackets unchanged, so callers pass raw JSON. An empty
// string gives an empty choices array, as in the closing chunk that carries only usage.
std::string openai_chunk(const std::string& choices, const std::string& usage = "null") {
    return "{\"id\":\"chatcmpl-9nhARrdUiJWEMd5plwV1Gc9NCjb9M\",\"object\":\"chat.completion.chunk\","
           "\"created\":1721631035,\"model\":\"gpt-4o-2024-05-13\",\"system_fingerprint\":\"fp_18cc0f1fa0\","
           "\"choices\":[" + choices + "],\"usage\":" + usage + "}";
}

// Wraps one delta object as the choice at index 0. finish is inserted raw, so a reason must arrive
// already quoted, as "\"stop\"", while the default stays a JSON null.
std::string openai_delta(const std::string& delta, const std::string& finish = "null") {
    return openai_chunk("{\"index\":0,\"delta\":" + delta + ",\"logprobs\":null,\"finish_reason\":" + finish + "}");
}

// As OpenAI sends it: a role-only first chunk, a usage chunk with no choices, then [DONE]; with a
// keep-alive comment, an event line and a "data:" without its space on the way.
const std::string kOpenAiStream =
    "data: " + openai_delta(R"({"role":"assistant","content":""})") + "\n\n" +
    ": keep-alive\n\n" +
    "data: " + openai_delta("{\"content\":\"\xe6\x88\x91\xe6\x98\xaf\"}") + "\n\n" +
    "event: message\n" +
    "data:" + openai_delta("{\"content\":\" Kelvo\\n\\\"test\\\" \xf0\x9f\x99\x82\"}") + "\n\n" +
    ": ping - 2025-01-01 10:00:00.000000\n\n" +
    "data: " + openai_delta("{}", "\"stop\"") + "\n\n" +
    "data: " + openai_chunk("", R"({"prompt_tokens":14,"completion_tokens":3,"total_tokens":17})") + "\n\n" +
    "data: [DONE]\n\n";

// Turns each line feed into CR LF, so the same stream also checks that CR LF line ends are read
// like bare line feeds. Trace: "a\n\n" becomes "a\r\n\r\n". A CR already in the text is copied as
// it is and gets no second one.
std::string with_crlf(const std::string& text) {
    std::string out;
    for (const char c : text) {
        if (c == '\n') out += '\r';
        out += c;
    }
    return out;
}

// Builds a whole event, the "data: " prefix and the blank line after it included, with
// finish_reason placed before delta in each choice.
std::string llama_chunk(const std::string& delta, const std::string& finish = "null") {
    return "data: {\"choices\":[{\"finish_reason\":" + finish + ",\"index\":0,\"delta\":" + delta +
           "}],\"created\":1762593253,\"id\":\"chatcmpl-DHvcEyFobkuV4Xu1QSYo4bqNv18TDqaA\","
           "\"model\":\"gpt-oss:120b\",\"system_fingerprint\":\"b6881-8b11deea4\","
           "\"object\":\"chat.completion.chunk\"}\n\n";
}

// llama.cpp: a null content in the role chunk and reasoning pieces that are not reply text.
const std::string kLlamaStream =
    llama_chunk(R"({"role":"assistant","content":null})") +
    llama_chunk(R"({"reasoning_content":"The user asks who I am."})") +
    llama_chunk("{\"content\":\"\xe6\x88\x91\xe6\x98\xaf\"}") +
    llama_chunk("{\"content\":\" Kelvo\\n\\\"test\\\" \xf0\x9f\x99\x82\"}") +
    llama_chunk("{}", "\"stop\"") +
    "data: {\"choices\":[],\"created\":1762593253,\"id\":\"chatcmpl-DHvcEyFobkuV4Xu1QSYo4bqNv18TDqaA\","
    "\"model\":\"gpt-oss:120b\",\"object\":\"chat.completion.chunk\","
    "\"usage\":{\"completion_tokens\":3,\"prompt_tokens\":14,\"total_tokens\":17}}\n\n"
    "data: [DONE]\n\n";

// content goes into a JSON string without escaping, so callers pass it already in escape form, as
// "\\n" for a line feed. Each line says done false and ends in one line feed.
std::string ollama_line(const std::string& content) {
    return "{\"model\":\"llama3.1:8b\",\"created_at\":\"2024-08-26T13:14:53.7962491Z\",\"message\":{\"role\":"
           "\"assistant\",\"content\":\"" + content + "\"},\"done\":false}\n";
}

// Two content lines, then a done object whose empty content and counters must add no piece.
const std::string kOllamaStream =
    ollama_line("\xe6\x88\x91\xe6\x98\xaf") + ollama_line(" Kelvo\\n\\\"test\\\" \xf0\x9f\x99\x82") +
    "{\"model\":\"llama3.1:8b\",\"created_at\":\"2023-08-04T19:22:45.499127Z\",\"message\":{\"role\":\"assistant\","
    "\"content\":\"\"},\"done\":true,\"done_reason\":\"stop\",\"total_duration\":4883583458,\"load_duration\":1334875,"
    "\"prompt_eval_count\":26,\"prompt_eval_duration\":342546000,\"eval_count\":282,\"eval_duration\":4535599000}\n";

// Older Ollama puts done_reason first.
const std::string kOldOllamaStream =
    ollama_line("\xe6\x88\x91\xe6\x98\xaf") + ollama_line(" Kelvo\\n\\\"test\\\" \xf0\x9f\x99\x82") +
    "{\"model\":\"llama3.1:8b\",\"created_at\":\"2023-08-04T19:22:45.4991Z\",\"message\":{\"role\":\"assistant\","
    "\"content\":\"\"},\"done_reason\":\"stop\",\"done\":true,\"total_duration\":4883583458,\"eval_count\":282}\n";

// What each stream here must give: exactly two pieces, with the escapes of the second one decoded.
// The role, reasoning, empty and usage chunks add nothing.
const std::vector<std::string> kExpectedPieces = {"\xe6\x88\x91\xe6\x98\xaf",
                                                  " Kelvo\n\"test\" \xf0\x9f\x99\x82"};

// frame builds a whole HTTP response from a content type and a body. The captureless lambdas below
// convert to this plain function pointer.
struct Framing {
    std::string name;
    std::string (*frame)(const std::string& content_type, const std::string& body);
};

// Chunks of `every` bytes: small sizes cut lines, escapes and multibyte characters across chunk
// boundaries. With 1 << 20, which is larger than any body here, the body goes as a single chunk.
std::string framed_chunked(const std::string& content_type, const std::string& body, std::size_t every) {
    return "HTTP/1.1 200 OK\r\nContent-Type: " + content_type + "\r\nTransfer-Encoding: chunked\r\n\r\n" +
           chunked_every(body, every);
}

// Seven ways a server can frame the body: a Content-Length, the end of the connection, and chunked
// encoding at five chunk sizes.
const std::vector<Framing> kFramings = {
    {"content length",
     [](const std::string& type, const std::string& body) { return content_length_response("HTTP/1.1 200 OK", type, body); }},
    {"until close",
     [](const std::string& type, const std::string& body) {
         // No length and no chunking, so only the server closing the connection marks where the
         // body ends.
         return "HTTP/1.1 200 OK\r\nContent-Type: " + type + "\r\nConnection: close\r\n\r\n" + body;
     }},
    {"chunked by 1", [](const std::string& type, const std::string& body) { return framed_chunked(type, body, 1); }},
    {"chunked by 2", [](const std::string& type, const std::string& body) { return framed_chunked(type, body, 2); }},
    {"chunked by 7", [](const std::string& type, const std::string& body) { return framed_chunked(type, body, 7); }},
    {"chunked by 100", [](const std::string& type, const std::string& body) { return framed_chunked(type, body, 100); }},
    {"one chunk", [](const std::string& type, const std::string& body) { return framed_chunked(type, body, 1 << 20); }},
};

// Each stream runs under each framing, 5 × 7 = 35 runs, and each run gets a fresh scripted server.
TEST(ChatStream, RealServerStreamsGiveEveryPieceThroughEveryFraming) {
    struct Stream {
        std::string name;
        ApiKind api;
        std::string content_type;
        std::string body;
    };
    // The llama.cpp stream uses ApiKind::OpenAI because it sends the same event format. Only the
    // two Ollama bodies use the newline-delimited dialect.
    const std::vector<Stream> streams = {
        {"OpenAI", ApiKind::OpenAI, "text/event-stream; charset=utf-8", kOpenAiStream},
        {"OpenAI with CR LF", ApiKind::OpenAI, "text/event-stream", with_crlf(kOpenAiStream)},
        {"llama.cpp", ApiKind::OpenAI, "text/event-stream", kLlamaStream},
        {"Ollama", ApiKind::Ollama, "application/x-ndjson", kOllamaStream},
        {"older Ollama", ApiKind::Ollama, "application/x-ndjson", kOldOllamaStream},
    };
    for (const Stream& stream : streams) {
        for (const Framing& framing : kFramings) {
            // Added to each expectation, so a failure names both the stream and the framing.
            const std::string name = stream.name + ", " + framing.name;
            // The bytes go out in five sends with pauses between, so that they also arrive in
            // separate reads, cut at places that have nothing to do with lines or chunks.
            const std::string wire = framing.frame(stream.content_type, stream.body);
            ServerScript script = {read_request()};
            // The + 1 keeps part above zero and makes sure five parts cover the whole wire. Trace:
            // a wire of 1003 bytes gives parts of 201, sent from 0, 201, 402, 603 and 804, and the
            // last part holds 199 bytes.
            const std::size_t part = wire.size() / 5 + 1;
            for (std::size_t at = 0; at < wire.size(); at += part) {
                script.push_back(send(wire.substr(at, part)));
                script.push_back(pause(std::chrono::milliseconds(2)));
            }
            ScriptServer server(script);
            ChatSetup setup;
            setup.api = stream.api;
            // The dialect is the only setting changed from the defaults. The framing and the read
            // cuts must not change the pieces.
            const ChatRun run = chat_with(server, setup);
            EXPECT_EQ(run.outcome(), "ok") << name;
            EXPECT_EQ(run.pieces, kExpectedPieces) << name;
        }
    }
}

// A server that cuts a reply between the halves of a surrogate pair, and one that ends on a lone
// half: over a real connection, in both dialects.
TEST(ChatStream, SurrogateHalvesSplitBetweenPiecesAreJoined) {
    // body is sent as the response body. text is the joined text expected and outcome the expected
    // result.
    struct Case {
        std::string name;
        ApiKind api;
        std::string body;
        std::string text;
        std::string outcome;
    };
    // The first half of the surrogate pair ends one piece and the second half starts the next, so
    // neither piece holds a whole character alone. The expected text has the two halves joined
    // into one character.
    const std::vector<Case> cases = {
        {"OpenAI", ApiKind::OpenAI,
         "data: " + openai_delta(R"({"content":"ok \ud83d"})") + "\n\n" + "data: " +
             openai_delta(R"({"content":"\udc4d done"})", "\"stop\"") + "\n\ndata: [DONE]\n\n",
         "ok \xF0\x9F\x91\x8D done", "ok"},
        {"Ollama", ApiKind::Ollama,
         ollama_line("ok \\ud83d") + ollama_line("\\udc4d done") +
             R"({"model":"m","message":{"role":"assistant","content":""},"done":true})" "\n",
         "ok \xF0\x9F\x91\x8D done", "ok"},
        {"ending on a lone half", ApiKind::OpenAI, "data: " + openai_delta(R"({"content":"cut \ud83d"})") + "\n\n",
         "cut \xEF\xBF\xBD", kReplyEndedEarly},
    };
    for (const Case& c : cases) {
        // Every case, the Ollama one too, is sent as text/event-stream with a Content-Length. The
        // Ollama case is still expected to work, so setup.api rather than the content type chooses
        // how lines are read.
        ScriptServer server({read_request(), send(content_length_response("HTTP/1.1 200 OK", "text/event-stream", c.body))});
        ChatSetup setup;
        setup.api = c.api;
        const ChatRun run = chat_with(server, setup);
        EXPECT_EQ(run.outcome(), c.outcome) << c.name;
        EXPECT_EQ(run.text(), c.text) << c.name;
    }
}

// A server that never stops streaming: the reply stops at 64 MiB of text, cut at a character's
// start, keeps what arrived and says why; the connection is closed.
TEST(ChatStream, AnEndlessStreamStopsAt64MiBOfText) {
    std::string content;
    while (content.size() < 60000) content += "\xe6\x88\x91";  // three bytes a character
    ScriptServer server({read_request(),
                         send("HTTP/1.1 200 OK\r\nContent-Type: text/event-stream\r\nConnection: close\r\n\r\n"),
                         send_forever("data: " + openai_delta("{\"content\":\"" + content + "\"}") + "\n\n")});
    const ChatRun run = chat_with(server);
    EXPECT_EQ(run.outcome(), kReplyTooLong);
    const std::string text = run.text();
    // With three-byte characters, a cut made at a character's start leaves fewer than three bytes
    // of the limit unused. That is why the length must lie between the limit minus three and the
    // limit.
    EXPECT_LE(text.size(), kMaxWholeReplyBytes);
    EXPECT_GT(text.size(), kMaxWholeReplyBytes - 3);
    EXPECT_EQ(text.size() % 3, 0u);  // no character cut in two
    // The first event arrived whole before the limit was reached.
    EXPECT_TRUE(text.starts_with(content));
}

// Each case ends its body by closing the connection. "Hello" is expected in every case, including
// those that fail. An early end is expected to carry no HTTP status, since the server answered
// 200.
TEST(ChatStream, TheEndOfTheBodyEndsAReplyOnlyAfterItsFinishMark) {
    struct Case {
        std::string name;
        ApiKind api;
        std::string body;
        std::string outcome;
    };
    // The shared first event: one content delta with no finish reason.
    const std::string text = "data: " + openai_delta("{\"content\":\"Hello\"}") + "\n\n";
    const std::vector<Case> cases = {
        {"finish reason without [DONE]", ApiKind::OpenAI, text + "data: " + openai_delta("{}", "\"length\"") + "\n\n",
         "ok"},
        {"neither finish reason nor [DONE]", ApiKind::OpenAI, text, kReplyEndedEarly},
        {"Ollama without a done object", ApiKind::Ollama, ollama_line("Hello"), kReplyEndedEarly},
        {"Ollama ending with done false", ApiKind::Ollama,
         ollama_line("Hello") + R"({"model":"m","message":{"role":"assistant","content":""},"done":false})" "\n",
         kReplyEndedEarly},
        {"Ollama done as a text", ApiKind::Ollama,
         ollama_line("Hello") + R"({"model":"m","message":{"role":"assistant","content":""},"done":"true"})" "\n",
         kReplyEndedEarly},
        // The last line may lack its line feed.
        {"Ollama done object without a line feed", ApiKind::Ollama,
         ollama_line("Hello") + R"({"message":{"role":"assistant","content":""},"done":true})", "ok"},
    };
    for (const Case& c : cases) {
        // No length and no chunking headers, so the end of the body is the server closing the
        // connection.
        ScriptServer server({read_request(), send("HTTP/1.1 200 OK\r\n\r\n" + c.body)});
        ChatSetup setup;
        setup.api = c.api;
        const ChatRun run = chat_with(server, setup);
        EXPECT_EQ(run.outcome(), c.outcome) << c.name;
        EXPECT_EQ(run.text(), "Hello") << c.name << ": the text that arrived stays with the caller";
        EXPECT_FALSE(run.failure.status) << c.name;
    }
}

TEST(ChatStream, AnEndMarkEndsTheReplyWithoutWaitingForTheServerToClose) {
    struct Case {
        std::string name;
        ApiKind api;
        std::string body;
    };
    const std::vector<Case> cases = {
        {"[DONE]", ApiKind::OpenAI, "data: " + openai_delta("{\"content\":\"Hi\"}") + "\n\ndata: [DONE]\n\n"},
        {"done true", ApiKind::Ollama, ollama_line("Hi") + R"({"message":{"content":""},"done":true})" "\n"},
    };
    // hold_open keeps the connection open after the body, so the run ends in time only if the end
    // mark alone finishes the reply.
    for (const Case& c : cases) {
        ScriptServer server({read_request(),
                             send("HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n" + chunked({c.body})),
                             hold_open()});
        ChatSetup setup;
        setup.api = c.api;
        setup.timeout = 600;  // only the end mark can end this in time
        const ChatRun run = chat_with(server, setup);
        EXPECT_EQ(run.outcome(), "ok") << c.name;
        EXPECT_EQ(run.text(), "Hi") << c.name;
    }
}

// One piece of text comes first, then an error line. The outcome is expected to be the server's
// own message, and the partial text is kept.
TEST(ChatStream, AnErrorInTheStreamEndsItWithTheServersWordsAndKeepsTheText) {
    struct Case {
        std::string name;
        ApiKind api;
        std::string error_line;
        std::string outcome;
    };
    const std::vector<Case> cases = {
        {"OpenAI", ApiKind::OpenAI,
         R"(data: {"error": {"message": "The server had an error while processing your request. Sorry about that!", "type": "server_error"}})",
         "The server had an error while processing your request. Sorry about that!"},
        {"Ollama", ApiKind::Ollama, R"({"error":"an error was encountered while running the model"})",
         "an error was encountered while running the model"},
    };
    for (const Case& c : cases) {
        // The first line is built in the same dialect as the error line that follows it.
        const std::string first = c.api == ApiKind::Ollama
                                      ? ollama_line("Partial")
                                      : "data: " + openai_delta("{\"content\":\"Partial\"}") + "\n\n";
        ScriptServer server({read_request(), send("HTTP/1.1 200 OK\r\n\r\n" + first + c.error_line + "\n\n")});
        ChatSetup setup;
        setup.api = c.api;
        const ChatRun run = chat_with(server, setup);
        EXPECT_EQ(run.outcome(), c.outcome) << c.name;
        EXPECT_EQ(run.text(), "Partial") << c.name;
        // Waits for the script to finish, so that the count of requests below is final.
        ASSERT_TRUE(server.wait_until_done());
        EXPECT_EQ(server.requests().size(), 1u) << c.name << ": text arrived, so no question about the dialect";
    }
}

// Replies that are not streamed: each body is sent whole as application/json with stream set to
// false. pieces is compared as a list, so a success must give exactly one piece and a failure
// none.
TEST(ChatReply, AWholeReplyGivesItsTextOnce) {
    struct Case {
        std::string name;
        ApiKind api;
        std::string body;
        std::vector<std::string> pieces;
        std::string outcome;
    };
    const std::vector<Case> cases = {
        {"OpenAI", ApiKind::OpenAI,
         R"({"id":"chatcmpl-B9MBs8CjcvOU2jLn4n570S5qMJKcT","object":"chat.completion","created":1741569952,"model":"gpt-4.1-2025-04-14","choices":[{"index":0,"message":{"role":"assistant","content":"Hello! How can I assist you today?","refusal":null,"annotations":[]},"logprobs":null,"finish_reason":"stop"}],"usage":{"prompt_tokens":19,"completion_tokens":10,"total_tokens":29},"service_tier":"default"})",
         {"Hello! How can I assist you today?"}, "ok"},
        {"Ollama", ApiKind::Ollama,
         R"({"model":"llama3.2","created_at":"2023-12-12T14:13:43.416799Z","message":{"role":"assistant","content":"Hello! How are you today?"},"done":true,"total_duration":5191566416,"eval_count":298})",
         {"Hello! How are you today?"}, "ok"},
        {"legacy completion text", ApiKind::OpenAI, R"({"choices":[{"text":"plain","index":0}]})", {"plain"}, "ok"},
        {"empty choices", ApiKind::OpenAI, R"({"object":"chat.completion","choices":[]})", {""}, "ok"},
        {"not JSON", ApiKind::OpenAI, "<html>hello</html>", {},
         "The server answered, but not with JSON (unexpected character at byte 0)."},
        {"cut short", ApiKind::Ollama, R"({"message":{"content":"Hel)", {},
         "The server answered, but not with JSON (unterminated string at byte 26)."},
        {"an error object", ApiKind::OpenAI, R"({"error":{"message":"Loading model","code":503}})", {},
         "Loading model"},
    };
    for (const Case& c : cases) {
        ScriptServer server(
            {read_request(), send(content_length_response("HTTP/1.1 200 OK", "application/json", c.body))});
        ChatSetup setup;
        setup.api = c.api;
        setup.stream = false;
        const ChatRun run = chat_with(server, setup);
        EXPECT_EQ(run.outcome(), c.outcome) << c.name;
        EXPECT_EQ(run.pieces, c.pieces) << c.name;
    }
}

// Single lines go straight into ReplyStream::take_line, with no connection involved. A fresh
// stream for each case means text_passed reflects that one line only, and it must be true exactly
// when the line gave text.
TEST(ReplyStream, LinesThatAreNotRepliesAreSkipped) {
    struct Case {
        std::string name;
        ApiKind api;
        std::string line;
        ReplyStream::Step step;
        std::string text;
    };
    const std::vector<Case> cases = {
        {"comment", ApiKind::OpenAI, ": OPENROUTER PROCESSING", ReplyStream::Step::Continue, ""},
        {"event line", ApiKind::OpenAI, "event: delta", ReplyStream::Step::Continue, ""},
        {"id line", ApiKind::OpenAI, "id: 7", ReplyStream::Step::Continue, ""},
        {"data that is not JSON", ApiKind::OpenAI, "data: hello there", ReplyStream::Step::Continue, ""},
        {"data without the space", ApiKind::OpenAI, R"(data:{"choices":[{"delta":{"content":"x"}}]})",
         ReplyStream::Step::Continue, "x"},
        {"bare JSON line", ApiKind::OpenAI, R"({"choices":[{"delta":{"content":"y"}}]})", ReplyStream::Step::Continue,
         "y"},
        {"[DONE] without the space", ApiKind::OpenAI, "data:[DONE]", ReplyStream::Step::Complete, ""},
        {"delta content not a text falls back to message", ApiKind::OpenAI,
         R"(data: {"choices":[{"delta":{"content":null},"message":{"content":"m"}}]})", ReplyStream::Step::Continue,
         "m"},
        {"first choice not an object", ApiKind::OpenAI, R"(data: {"choices":["a",{"delta":{"content":"b"}}]})",
         ReplyStream::Step::Continue, ""},
        {"null error member", ApiKind::OpenAI, R"(data: {"error":null,"choices":[{"delta":{"content":"z"}}]})",
         ReplyStream::Step::Continue, "z"},
        {"first of repeated members counts", ApiKind::Ollama,
         R"({"message":{"content":"first","content":"second"},"done":false,"done":true})",
         ReplyStream::Step::Continue, "first"},
        {"Ollama line that is not JSON", ApiKind::Ollama, "data: {\"done\":true}", ReplyStream::Step::Continue, ""},
        {"Ollama thinking is not reply text", ApiKind::Ollama,
         R"({"message":{"role":"assistant","content":"","thinking":"hmm"},"done":false})",
         ReplyStream::Step::Continue, ""},
    };
    for (const Case& c : cases) {
        ReplyStream stream(c.api);
        std::string text;
        // take_line hands each piece to the callback and returns a Step: Continue while more lines
        // are expected, Complete on an end mark.
        EXPECT_EQ(stream.take_line(c.line, [&](std::string_view piece) { text += piece; }), c.step) << c.name;
        EXPECT_EQ(text, c.text) << c.name;
        EXPECT_EQ(stream.text_passed(), !c.text.empty()) << c.name;
    }
}

}  // namespace
}  // namespace kelvo
