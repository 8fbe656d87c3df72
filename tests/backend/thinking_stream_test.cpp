// Reasoning models' replies from loopback servers of both dialects: the reasoning reaches its own
// channel, before the text of the same answer, whole and with split surrogate pairs joined, and
// never joins the reply text.
#include <gtest/gtest.h>

#include "backend/stream_line_reading.h"
#include "backend_test_support.h"

namespace kelvo {
namespace {

using namespace testing;

// Every piece in arrival order, reasoning marked with "~".
struct ThinkingRun {
    // Both channels go into one list, so the order between reasoning and text is checked along
    // with the content.
    std::vector<std::string> pieces;
    std::string text;
    std::string thinking;
    // Either "ok" or the failure message, so a failed run shows why in the expectation.
    std::string outcome;
};

// Asks the script server at server.url() through HttpBackend in the given dialect. The first
// callback takes text and the second reasoning, and each fills its own string as well as pieces.
ThinkingRun think_with(const ScriptServer& server, ApiKind api, bool stream) {
    RequestOptions options;
    options.stream = stream;
    ThinkingRun run;
    const Backend& backend = HttpBackend();
    const auto result = backend.send_chat_thinking(
        server_for(server.url(), api), "qwen3", kQuestion, options, std::make_shared<CancelHandle>(),
        [&](std::string_view piece) {
            run.pieces.emplace_back(piece);
            run.text += piece;
        },
        [&](std::string_view piece) {
            run.pieces.push_back("~" + std::string(piece));
            run.thinking += piece;
        });
    run.outcome = result.ok() ? "ok" : result.failure().message;
    return run;
}

// One server-sent event with the given delta object. finish is put in as raw JSON, so callers pass
// null or a quoted reason such as "\"stop\"", and the blank line at the end closes the event.
std::string llama_delta(const std::string& delta, const std::string& finish = "null") {
    return "data: {\"choices\":[{\"finish_reason\":" + finish + ",\"index\":0,\"delta\":" + delta +
           "}],\"created\":1762593253,\"id\":\"chatcmpl-DHvc\",\"model\":\"qwen3\",\"object\":\"chat.completion.chunk\"}\n\n";
}

// One newline-ended line. message holds the members that follow the role, and done true marks the
// last line.
std::string ollama_piece(const std::string& message, bool done = false) {
    return "{\"model\":\"qwen3\",\"created_at\":\"2025-05-04T17:37:44.7Z\",\"message\":{\"role\":\"assistant\"," + message +
           "},\"done\":" + (done ? "true" : "false") + "}\n";
}

TEST(ThinkingStream, ReasoningComesApartFromTheTextAndBeforeIt) {
    struct Case {
        std::string name;
        ApiKind api;
        std::string body;
        std::vector<std::string> pieces;
    };
    // The opening delta with null content brings no text piece, and in the second case empty
    // content and a null reasoning bring none either. In the surrogate case the high half ending
    // the first reasoning piece is held back. That piece shows only "smile ", and the next shows
    // the joined character.
    const std::vector<Case> cases = {
        {"llama.cpp reasoning_content", ApiKind::OpenAI,
         llama_delta(R"({"role":"assistant","content":null})") +
             llama_delta(R"({"reasoning_content":"The user asks"})") +
             llama_delta(R"({"reasoning_content":" who I am.\n"})") +
             // The last thought and the first text in one event.
             llama_delta(R"({"reasoning_content":"Answer briefly.","content":"I am"})") +
             llama_delta(R"({"content":" Kelvo."})") + llama_delta("{}", "\"stop\"") + "data: [DONE]\n\n",
         {"~The user asks", "~ who I am.\n", "~Answer briefly.", "I am", " Kelvo."}},
        {"vLLM and OpenRouter reasoning", ApiKind::OpenAI,
         llama_delta(R"({"role":"assistant","content":"","reasoning":"Hm"})") +
             llama_delta(R"({"content":"","reasoning":"m."})") + llama_delta(R"({"content":"Yes","reasoning":null})") +
             llama_delta("{}", "\"stop\"") + "data: [DONE]\n\n",
         {"~Hm", "~m.", "Yes"}},
        {"a pair of surrogate halves split between reasoning pieces", ApiKind::OpenAI,
         llama_delta(R"({"reasoning_content":"smile \ud83d"})") + llama_delta(R"({"reasoning_content":"\ude42!"})") +
             llama_delta(R"({"content":"ok"})") + "data: [DONE]\n\n",
         {"~smile ", "~\xf0\x9f\x99\x82!", "ok"}},
        {"Ollama thinking", ApiKind::Ollama,
         ollama_piece(R"("content":"","thinking":"Let me think")") +
             ollama_piece(R"("content":"","thinking":" about it.")") +
             ollama_piece(R"("content":"Sure","thinking":"Done.")") + ollama_piece(R"("content":"!")") +
             ollama_piece(R"("content":"")", true),
         {"~Let me think", "~ about it.", "~Done.", "Sure", "!"}},
    };
    for (const Case& c : cases) {
        // Each body is sent in chunks of 7 bytes, which cut through events and escapes, and in
        // chunks of 4096, more than any body here. Both must read the same.
        for (const std::size_t every : {std::size_t{7}, std::size_t{4096}}) {
            ScriptServer server({read_request(), send("HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n" +
                                                      chunked_every(c.body, every))});
            const ThinkingRun run = think_with(server, c.api, true);
            EXPECT_EQ(run.outcome, "ok") << c.name;
            EXPECT_EQ(run.pieces, c.pieces) << c.name << ", chunks of " << every;
        }
    }
}

// In both bodies with reasoning, content comes before the reasoning in the JSON, yet the reasoning
// is passed on first.
TEST(ThinkingStream, AWholeReplyGivesItsReasoningFirst) {
    struct Case {
        std::string name;
        ApiKind api;
        std::string body;
        std::vector<std::string> pieces;
    };
    const std::vector<Case> cases = {
        {"OpenAI-compatible", ApiKind::OpenAI,
         R"({"object":"chat.completion","choices":[{"index":0,"message":{"role":"assistant","content":"42","reasoning_content":"Six times seven."},"finish_reason":"stop"}]})",
         {"~Six times seven.", "42"}},
        {"Ollama", ApiKind::Ollama,
         R"({"model":"qwen3","message":{"role":"assistant","content":"42","thinking":"Six times seven."},"done":true})",
         {"~Six times seven.", "42"}},
        {"no reasoning", ApiKind::Ollama, R"({"model":"qwen3","message":{"role":"assistant","content":"42"},"done":true})",
         {"42"}},
    };
    for (const Case& c : cases) {
        ScriptServer server(
            {read_request(), send(content_length_response("HTTP/1.1 200 OK", "application/json", c.body))});
        // With stream off the server answers with one body sized by Content-Length.
        const ThinkingRun run = think_with(server, c.api, false);
        EXPECT_EQ(run.outcome, "ok") << c.name;
        EXPECT_EQ(run.pieces, c.pieces) << c.name;
    }
}

// Puts a reading into one string, so the full and the quick reader are compared with one EXPECT_EQ
// and a mismatch prints readably. A line that is not JSON says only that, whatever the other
// fields hold.
std::string describe_thinking(const StreamLineReading& reading) {
    if (!reading.json) return "not JSON";
    std::string text = "text \"" + reading.text + "\", thinking \"" + reading.thinking + "\"";
    if (reading.error) text += ", error \"" + *reading.error + "\"";
    if (reading.finished) text += ", finished";
    if (reading.done) text += ", done";
    return text;
}

TEST(ThinkingStream, LinesSayWhatTheyThink) {
    struct Case {
        ApiKind api;
        std::string line;
        std::string meaning;
    };
    // reasoning_content wins over reasoning when both are there, and a null reasoning_content
    // leaves reasoning to be read. Reasoning under message counts beside text under delta. Escapes
    // are decoded, and a lone high half is kept as its own bytes rather than replaced. Each
    // dialect reads only its own names: thinking gives nothing under ApiKind::OpenAI, and
    // reasoning_content gives nothing under ApiKind::Ollama.
    const std::vector<Case> cases = {
        {ApiKind::OpenAI, R"({"choices":[{"delta":{"reasoning_content":"r","reasoning":"x","content":"t"}}]})",
         "text \"t\", thinking \"r\""},
        {ApiKind::OpenAI, R"({"choices":[{"delta":{"reasoning_content":null,"reasoning":"x"}}]})",
         "text \"\", thinking \"x\""},
        {ApiKind::OpenAI, R"({"choices":[{"delta":{"content":"t"},"message":{"reasoning_content":"m"}}]})",
         "text \"t\", thinking \"m\""},
        {ApiKind::OpenAI, R"({"choices":[{"delta":{"reasoning_content":"a\n\"b\"\ud83d"}}]})",
         "text \"\", thinking \"a\n\"b\"\xed\xa0\xbd\""},
        {ApiKind::OpenAI, R"({"choices":[{"delta":{"thinking":"not this dialect's name"}}]})",
         "text \"\", thinking \"\""},
        {ApiKind::Ollama, R"({"message":{"content":"","thinking":"hmm"},"done":false})", "text \"\", thinking \"hmm\""},
        {ApiKind::Ollama, R"({"message":{"reasoning_content":"no"},"done":true})", "text \"\", thinking \"\", done"},
    };
    for (const Case& c : cases) {
        // The full reader and a fresh StreamLineReader must describe each line alike.
        EXPECT_EQ(describe_thinking(read_stream_line_fully(c.api, c.line)), c.meaning) << c.line;
        StreamLineReader reader(c.api);
        EXPECT_EQ(describe_thinking(reader.read(c.line)), c.meaning) << c.line;
    }
}

// A reader that remembers the shape of a reasoning line reads the next lines (reasoning, text,
// both, or another shape) exactly as the full reader does.
TEST(ThinkingStream, QuickReadingOfReasoningAgreesWithTheFullReader) {
    // The lines move between reasoning only, reasoning with text, text only and back to reasoning.
    // They end with a finishing line whose reasoning is empty.
    const std::vector<std::pair<ApiKind, std::vector<std::string>>> streams = {
        {ApiKind::OpenAI,
         {R"({"choices":[{"finish_reason":null,"index":0,"delta":{"reasoning_content":"One"}}],"id":"c1"})",
          R"({"choices":[{"finish_reason":null,"index":0,"delta":{"reasoning_content":"Two \"2\""}}],"id":"c1"})",
          R"({"choices":[{"finish_reason":null,"index":0,"delta":{"reasoning_content":"x","content":"y"}}],"id":"c1"})",
          R"({"choices":[{"finish_reason":null,"index":0,"delta":{"reasoning_content":"p","content":"q"}}],"id":"c1"})",
          R"({"choices":[{"finish_reason":null,"index":0,"delta":{"content":"Three"}}],"id":"c1"})",
          R"({"choices":[{"finish_reason":null,"index":0,"delta":{"reasoning_content":"Four"}}],"id":"c1"})",
          R"({"choices":[{"finish_reason":"stop","index":0,"delta":{"reasoning_content":""}}],"id":"c1"})"}},
        {ApiKind::Ollama,
         {R"({"model":"qwen3","message":{"role":"assistant","content":"","thinking":"a"},"done":false})",
          R"({"model":"qwen3","message":{"role":"assistant","content":"","thinking":"b\nc"},"done":false})",
          R"({"model":"qwen3","message":{"role":"assistant","content":"d","thinking":"e"},"done":false})",
          R"({"model":"qwen3","message":{"role":"assistant","content":"f"},"done":false})",
          R"({"model":"qwen3","message":{"role":"assistant","content":"g","thinking":"h"},"done":true})"}},
    };
    for (const auto& [api, lines] : streams) {
        StreamLineReader reader(api);
        // Two rounds, so the first line is also read right after the last, and every line is read
        // again once the reader has met all the shapes.
        for (int round = 0; round < 2; ++round) {
            for (const std::string& line : lines) {
                EXPECT_EQ(describe_thinking(reader.read(line)), describe_thinking(read_stream_line_fully(api, line))) << line;
            }
        }
    }
}

// Every cut of a reasoning line, every byte changed to one that matters to JSON and every such
// byte put in: the quick reading, fresh and after the seed's shape, says what the full reader says.
TEST(ThinkingStream, QuickReadingAgreesOnEveryVariantOfAReasoningLine) {
    const std::vector<std::pair<ApiKind, std::string>> seeds = {
        {ApiKind::OpenAI, R"({"choices":[{"index":0,"delta":{"reasoning_content":"a"b","content":"c"}}],"id":"x"})"},
        {ApiKind::Ollama, R"({"model":"q","message":{"content":"c","thinking":"t
"},"done":false})"},
    };
    // Bytes that change JSON structure, a space, and x, 0 and n, which sit inside or start words,
    // numbers and literals.
    const std::string replacements = "\"\\{}[],: x0n";
    std::size_t compared = 0;
    for (const auto& [api, seed] : seeds) {
        StreamLineReader primed(api);
        // at runs up to seed.size(), so the whole line and a byte put in at the end are variants
        // too; a byte is changed only where one exists.
        for (std::size_t at = 0; at <= seed.size(); ++at) {
            // The seed cut at at comes first among the variants for this position.
            std::vector<std::string> variants = {seed.substr(0, at)};
            for (const char c : replacements) {
                if (at < seed.size()) {
                    variants.push_back(seed);
                    variants.back()[at] = c;
                }
                variants.push_back(seed.substr(0, at) + c + seed.substr(at));
            }
            for (const std::string& variant : variants) {
                // The full reading is the answer every quick reading must give.
                const StreamLineReading expected = read_stream_line_fully(api, variant);
                StreamLineReader fresh(api);
                ASSERT_EQ(describe_thinking(fresh.read(variant)), describe_thinking(expected)) << variant;
                // primed reads the seed again before each variant, so the shape it remembers is
                // always the seed's and not the last variant's.
                primed.read(seed);
                ASSERT_EQ(describe_thinking(primed.read(variant)), describe_thinking(expected)) << "after the seed: " << variant;
                ++compared;
            }
        }
    }
    // One cut, 12 changed bytes and 12 inserted ones make about 25 variants per position. Over two
    // seeds of some 70 to 90 bytes that comes to far more than 2000 comparisons, and the check
    // makes sure the loops did run.
    EXPECT_GT(compared, 2000u);
}

}  // namespace
}  // namespace kelvo
