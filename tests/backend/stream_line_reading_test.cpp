// The quick reading of stream lines (by the shape of the line before, or by a scan that builds no
// JSON values) must say exactly what the full JSON reader says, for every line.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "backend/reply_json.h"
#include "backend/stream_line_reading.h"
#include "text/utf8.h"

namespace kelvo {
namespace {

// Flattens a reading into one string so the full and the quick reader can be compared with one
// equality; a line that is not JSON hides every other field, and the parts always appear in the
// order text, error, finished, done.
std::string describe(const StreamLineReading& reading) {
    if (!reading.json) return "not JSON";
    std::string text = "text \"" + reading.text + "\"";
    if (reading.error) text += ", error \"" + *reading.error + "\"";
    if (reading.finished) text += ", finished";
    if (reading.done) text += ", done";
    return text;
}

TEST(StreamLineReading, LinesSayWhatTheyMean) {
    struct Case {
        ApiKind api;
        std::string line;
        std::string meaning;
    };
    // Escapes are decoded, a surrogate pair becoming one four-byte sequence, and keys match after
    // unescaping; "text" or "message.content" supply the text when delta has none; choices that
    // are not a list give no text; a null error is ignored, while an error object replaces the
    // text.
    const std::vector<Case> cases = {
        {ApiKind::OpenAI, R"({"choices":[{"delta":{"content":"a\nb\"c\\d\/e\u00e9\ud83d\ude42"}}]})",
         "text \"a\nb\"c\\d/e\xc3\xa9\xf0\x9f\x99\x82\""},
        // A lone surrogate half is kept in its three-byte form, for the stream to join it with a
        // partner in the next piece or turn it into U+FFFD.
        {ApiKind::OpenAI, R"({"choices":[{"delta":{"content":"lone \ud800 half"}}]})",
         "text \"lone \xed\xa0\x80 half\""},
        {ApiKind::OpenAI, R"({"choices":[{"delta":{"\u0063ontent":"escaped key"}}]})", "text \"escaped key\""},
        {ApiKind::OpenAI, R"({"choices":[{"delta":{"content":"x"},"finish_reason":"stop"}]})",
         "text \"x\", finished"},
        {ApiKind::OpenAI, R"({"choices":[{"delta":{},"finish_reason":null}]})", "text \"\""},
        {ApiKind::OpenAI, R"({"choices":[{"delta":{"content":null},"text":"t"}]})", "text \"t\""},
        {ApiKind::OpenAI, R"({"choices":[{"delta":"x","message":{"content":"m"}}]})", "text \"m\""},
        {ApiKind::OpenAI, R"({"choices":[],"usage":{"total_tokens":17}})", "text \"\""},
        {ApiKind::OpenAI, R"({"choices":{"delta":{"content":"not a list"}}})", "text \"\""},
        {ApiKind::OpenAI, R"({"error":null,"choices":[{"delta":{"content":"ok"}}]})", "text \"ok\""},
        {ApiKind::OpenAI, R"({"error":{"message":"boom"},"choices":[{"delta":{"content":"x"}}]})",
         "text \"\", error \"boom\""},
        {ApiKind::OpenAI, R"({"created":1.5e3,"choices":[{"delta":{"content":"exponent"}}]})", "text \"exponent\""},
        {ApiKind::OpenAI, R"({"n":1e999,"choices":[{"delta":{"content":"too large"}}]})", "not JSON"},
        {ApiKind::OpenAI, "{\"n\":" + std::string(400, '9') + ",\"choices\":[{\"delta\":{\"content\":\"big\"}}]}",
         "not JSON"},
        {ApiKind::OpenAI, "{\"n\":" + std::string(300, '9') + ",\"choices\":[{\"delta\":{\"content\":\"big\"}}]}",
         "text \"big\""},
        {ApiKind::OpenAI, std::string(100, '[') + std::string(100, ']'), "text \"\""},
        {ApiKind::OpenAI, std::string(129, '[') + std::string(129, ']'), "not JSON"},
        {ApiKind::OpenAI, R"({"choices":[{"delta":{"content":"x"}}],})", "not JSON"},
        {ApiKind::OpenAI, R"({"choices":[{"delta":{"content":"x"}}]} x)", "not JSON"},
        {ApiKind::OpenAI, R"({"choices":[{"delta":{"content":"x\q"}}]})", "not JSON"},
        {ApiKind::OpenAI, R"({"choices":[{"delta":{"content":"x\u12"}}]})", "not JSON"},
        {ApiKind::OpenAI, R"({"a":tru,"choices":[]})", "not JSON"},
        {ApiKind::OpenAI, R"({"a":01})", "not JSON"},
        {ApiKind::OpenAI, R"({"a":-})", "not JSON"},
        {ApiKind::OpenAI, R"({"a":1.})", "not JSON"},
        {ApiKind::OpenAI, "\"just a string\"", "text \"\""},
        {ApiKind::OpenAI, "{\"choices\":[{\"delta\":{\"content\":\"raw\ttab\"}}]}", "text \"raw\ttab\""},
        {ApiKind::Ollama, R"({"message":{"role":"assistant","content":"Hi"},"done":false})", "text \"Hi\""},
        {ApiKind::Ollama, R"({"message":{"content":""},"done":true,"eval_count":282})", "text \"\", done"},
        {ApiKind::Ollama, R"({"message":{"content":"a","content":"b"},"done":false,"done":true})", "text \"a\""},
        {ApiKind::Ollama, R"({"done":"true"})", "text \"\""},
        {ApiKind::Ollama, R"({"error":"model 'x' not found"})", "text \"\", error \"model 'x' not found\""},
        {ApiKind::Ollama, R"({"error":"  "})", std::string("text \"\", error \"") + kErrorWithoutText + "\""},
        {ApiKind::OpenAI, R"({"error":{"message":""}})", std::string("text \"\", error \"") + kErrorWithoutText + "\""},
        {ApiKind::Ollama, R"({"choices":[{"delta":{"content":"other dialect"}}]})", "text \"\""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(describe(read_stream_line_fully(c.api, c.line)), c.meaning) << c.line;
        // A fresh reader per case, so no shape learned from an earlier line can help or hurt.
        StreamLineReader reader(c.api);
        EXPECT_EQ(describe(reader.read(c.line)), c.meaning) << c.line;
    }
}

// Realistic lines of both dialects; every variant in the test below is built by cutting, changing
// or inserting one byte in one of these.
const std::vector<std::pair<ApiKind, std::string>> kSeeds = {
    {ApiKind::OpenAI,
     R"({"id":"chatcmpl-9nhARrdUiJWEMd5plwV1Gc9NCjb9M","object":"chat.completion.chunk","created":1721631035,"model":"gpt-4o-2024-05-13","system_fingerprint":"fp_18cc0f1fa0","choices":[{"index":0,"delta":{"content":"Hi \"there\"\n"},"logprobs":null,"finish_reason":null}],"usage":null})"},
    {ApiKind::OpenAI,
     R"({"choices":[{"finish_reason":null,"index":0,"delta":{"role":"assistant","content":null}}],"created":1762593253,"id":"chatcmpl-DHvcEyFobkuV4Xu1QSYo4bqNv18TDqaA","model":"gpt-oss:120b","object":"chat.completion.chunk"})"},
    {ApiKind::OpenAI, R"({"choices":[{"index":0,"delta":{},"finish_reason":"stop"}],"usage":{"prompt_tokens":14}})"},
    {ApiKind::OpenAI, R"({"choices":[{"text":"legacy","index":0}]})"},
    {ApiKind::Ollama,
     "{\"model\":\"llama3.1:8b\",\"created_at\":\"2024-08-26T13:14:53.7962491Z\",\"message\":{\"role\":\"assistant\","
     "\"content\":\"\xe6\x88\x91\xe6\x98\xaf\"},\"done\":false}"},
    {ApiKind::Ollama,
     R"({"model":"llama3.2","created_at":"2023-08-04T19:22:45.499127Z","message":{"role":"assistant","content":""},"done":true,"done_reason":"stop","total_duration":4883583458,"eval_count":282})"},
};

// Every cut, every byte changed to one that matters to JSON, and every such byte put in: the
// quick reading, with and without the shape of the unchanged line in mind, says what the full
// reader says.
TEST(StreamLineReading, QuickReadingAgreesWithTheFullReaderOnEveryVariant) {
    // Bytes that open or close JSON structures, strings, escapes and numbers, plus letters that
    // start literals, so nearly every variant reaches a different parser branch.
    const std::string replacements = "\"\\{}[],: x0e-.ntu/";
    std::size_t compared = 0;
    for (const auto& [api, seed] : kSeeds) {
        std::vector<std::string> variants;
        // at runs up to seed.size() inclusive, so the whole seed appears as a cut and every
        // replacement is also appended at the end; changing a byte is only possible below the
        // size.
        for (std::size_t at = 0; at <= seed.size(); ++at) {
            variants.push_back(seed.substr(0, at));
            for (const char c : replacements) {
                std::string changed = seed;
                if (at < seed.size()) {
                    changed[at] = c;
                    variants.push_back(changed);
                }
                variants.push_back(seed.substr(0, at) + c + seed.substr(at));
            }
        }
        // This reader has learned the seed's shape, so each variant tests the quick path that
        // expects the line before to repeat.
        StreamLineReader primed(api);
        primed.read(seed);
        for (const std::string& variant : variants) {
            // Cuts inside a multi-byte sequence of the ApiKind::Ollama seed, or bytes replaced
            // there, give invalid text, which neither reader is compared on.
            if (!is_valid_utf8(variant)) continue;
            const std::string expected = describe(read_stream_line_fully(api, variant));
            StreamLineReader fresh(api);
            ASSERT_EQ(describe(fresh.read(variant)), expected) << variant;
            ASSERT_EQ(describe(primed.read(variant)), expected) << "after the seed: " << variant;
            // Back to the seed's shape, so that the next variant meets it again.
            primed.read(seed);
            ++compared;
        }
    }
    // Guards against the variant loop or the UTF-8 filter leaving too few comparisons for the test
    // to mean anything.
    EXPECT_GT(compared, 10000u);
}

// One reader over a whole stream whose lines change shape now and then.
TEST(StreamLineReading, AReaderFollowsAStreamWhoseLinesChangeShape) {
    std::vector<std::string> lines;
    for (int i = 0; i < 40; ++i) {
        const std::string stamp = "2024-08-26T13:14:53." + std::to_string(1000 + i * 37) + "Z";
        // i = 0, 7, 14, 21, 28, 35 carry an escaped line break; other multiples of 5, such as 5
        // and 10, carry empty content; the rest carry "word" and the number, such as "word3".
        std::string content = i % 7 == 0 ? "line\\nbreak" : i % 5 == 0 ? "" : "word" + std::to_string(i);
        lines.push_back("{\"model\":\"llama3.1:8b\",\"created_at\":\"" + stamp +
                        "\",\"message\":{\"role\":\"assistant\",\"content\":\"" + content + "\"},\"done\":false}");
        if (i % 9 == 0) lines.push_back(R"({"message":{"role":"assistant","content":"","thinking":"hmm"},"done":false})");
        if (i % 13 == 0) lines.push_back(R"({"error":"an error was encountered while running the model"})");
        if (i % 11 == 0) lines.push_back("{\"model\":\"llama3.1:8b\",\"created_at\":\"" + stamp + "\",\"message\":{\"role\":\"assistant\",\"content\":\"x\"},\"done\":true}");
    }
    // One reader for the whole stream, so it must notice each change of shape and return to the
    // usual one.
    StreamLineReader reader(ApiKind::Ollama);
    for (const std::string& line : lines) {
        EXPECT_EQ(describe(reader.read(line)), describe(read_stream_line_fully(ApiKind::Ollama, line))) << line;
    }
}

}  // namespace
}  // namespace kelvo
