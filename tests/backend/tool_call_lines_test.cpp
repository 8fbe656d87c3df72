// Tool calls inside stream lines and their joining: the quick reading of lines says what the full
// reader says about them, and pieces become whole calls by index, id or order.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "backend/stream_line_reading.h"
#include "backend/tool_call_gathering.h"
#include "text/utf8.h"

namespace kelvo {
namespace {

// Like describe_thinking, but it also lists each call piece in order: its index, or "-" when it
// has none, the id in brackets, then the name and the arguments text.
std::string describe_line_calls(const StreamLineReading& reading) {
    if (!reading.json) return "not JSON";
    std::string text = "text \"" + reading.text + "\"";
    if (reading.error) text += ", error \"" + *reading.error + "\"";
    if (reading.finished) text += ", finished";
    if (reading.done) text += ", done";
    for (const ToolCallPiece& piece : reading.tool_calls) {
        text += ", call " + (piece.index ? std::to_string(*piece.index) : std::string("-")) + " [" + piece.id + "] " +
                piece.name + "(" + piece.arguments + ")";
    }
    return text;
}

// Under ApiKind::Ollama an index inside function is not read but an id is, and a line in the other
// dialect's shape gives no call.
TEST(ToolCallLines, LinesSayWhatCallsTheyCarry) {
    struct Case {
        ApiKind api;
        std::string line;
        std::string meaning;
    };
    // An empty arguments string gives "()", and escaped arguments are decoded to their raw,
    // unfinished text. In the third line the entry 7 is skipped and an index of -1 counts as none.
    // Arguments sent as a JSON object become compact JSON text, and a finish_reason of tool_calls
    // counts as finished. An empty list, null, or an object in place of the list gives no calls.
    const std::vector<Case> cases = {
        {ApiKind::OpenAI,
         R"({"choices":[{"index":0,"delta":{"role":"assistant","content":null,"tool_calls":[{"index":0,"id":"call_abc","type":"function","function":{"name":"files__read_text_file","arguments":""}}]},"finish_reason":null}]})",
         "text \"\", call 0 [call_abc] files__read_text_file()"},
        {ApiKind::OpenAI, R"({"choices":[{"delta":{"tool_calls":[{"index":1,"function":{"arguments":"th\": \"x\"}"}}]}}]})",
         "text \"\", call 1 [] (th\": \"x\"})"},
        {ApiKind::OpenAI, R"({"choices":[{"delta":{"content":"hm","tool_calls":[{"function":{"name":"a"}},7,{"index":-1}]}}]})",
         "text \"hm\", call - [] a(), call - [] ()"},
        {ApiKind::OpenAI,
         R"({"choices":[{"message":{"content":null,"tool_calls":[{"id":"c","function":{"name":"t","arguments":{"x":[1,true]}}}]},"finish_reason":"tool_calls"}]})",
         "text \"\", finished, call - [c] t({\"x\":[1,true]})"},
        {ApiKind::OpenAI, R"({"choices":[{"delta":{"content":"x","tool_calls":[]}}]})", "text \"x\""},
        {ApiKind::OpenAI, R"({"choices":[{"delta":{"content":"x","tool_calls":null}}]})", "text \"x\""},
        {ApiKind::OpenAI, R"({"choices":[{"delta":{"tool_calls":{"index":0}}}]})", "text \"\""},
        {ApiKind::Ollama,
         R"({"model":"qwen3","message":{"role":"assistant","content":"","tool_calls":[{"function":{"name":"files__read_text_file","arguments":{"path":"todo.md"}}}]},"done":false})",
         "text \"\", call - [] files__read_text_file({\"path\":\"todo.md\"})"},
        {ApiKind::Ollama,
         R"({"message":{"content":"","tool_calls":[{"id":"call_x","function":{"index":0,"name":"n","arguments":{}}}]},"done":true})",
         "text \"\", done, call - [call_x] n({})"},
        {ApiKind::Ollama, R"({"message":{"content":"a","tool_calls":[]},"done":false})", "text \"a\""},
        {ApiKind::Ollama, R"({"choices":[{"delta":{"tool_calls":[{"index":0}]}}]})", "text \"\""},
    };
    // Both readings must match the expected text, and so each other.
    for (const Case& c : cases) {
        EXPECT_EQ(describe_line_calls(read_stream_line_fully(c.api, c.line)), c.meaning) << c.line;
        StreamLineReader reader(c.api);
        EXPECT_EQ(describe_line_calls(reader.read(c.line)), c.meaning) << c.line;
    }
}

// Text lines, a call's opening, its argument pieces, a line with text and an empty list, a line
// with text and a piece of another call, and a finishing line. Read in turn, they make the reader
// meet each shape after another.
const std::vector<std::pair<ApiKind, std::vector<std::string>>> kStreams = {
    {ApiKind::OpenAI,
     {R"({"id":"c1","choices":[{"index":0,"delta":{"content":"Let me"},"finish_reason":null}]})",
      R"({"id":"c1","choices":[{"index":0,"delta":{"content":" look."},"finish_reason":null}]})",
      R"({"id":"c1","choices":[{"index":0,"delta":{"tool_calls":[{"index":0,"id":"call_1","type":"function","function":{"name":"t","arguments":""}}]},"finish_reason":null}]})",
      R"({"id":"c1","choices":[{"index":0,"delta":{"tool_calls":[{"index":0,"function":{"arguments":"{\"a\""}}]},"finish_reason":null}]})",
      R"({"id":"c1","choices":[{"index":0,"delta":{"tool_calls":[{"index":0,"function":{"arguments":":1}"}}]},"finish_reason":null}]})",
      R"({"id":"c1","choices":[{"index":0,"delta":{"content":"More."},"finish_reason":null}]})",
      R"({"id":"c1","choices":[{"index":0,"delta":{"content":"x","tool_calls":[]},"finish_reason":null}]})",
      R"({"id":"c1","choices":[{"index":0,"delta":{"content":"y","tool_calls":[{"index":1,"function":{"arguments":"z"}}]},"finish_reason":null}]})",
      R"({"id":"c1","choices":[{"index":0,"delta":{},"finish_reason":"tool_calls"}]})"}},
    {ApiKind::Ollama,
     {R"({"model":"qwen3","message":{"role":"assistant","content":"Hi"},"done":false})",
      R"({"model":"qwen3","message":{"role":"assistant","content":"","tool_calls":[{"function":{"name":"t","arguments":{"p":"q"}}}]},"done":false})",
      R"({"model":"qwen3","message":{"role":"assistant","content":" there"},"done":false})",
      R"({"model":"qwen3","message":{"role":"assistant","content":"","tool_calls":[{"function":{"name":"u","arguments":{}}}]},"done":true})"}},
};

// One reader over streams where lines of text and lines of calls take turns, twice over so that
// every line meets the shape of every other.
TEST(ToolCallLines, AReaderFollowsTextAndCallsTakingTurns) {
    // Two rounds, so the first line is also read right after the last.
    for (const auto& [api, lines] : kStreams) {
        StreamLineReader reader(api);
        for (int round = 0; round < 2; ++round) {
            for (const std::string& line : lines) {
                EXPECT_EQ(describe_line_calls(reader.read(line)),
                          describe_line_calls(read_stream_line_fully(api, line)))
                    << line;
            }
        }
    }
}

// Every cut of a call line, every byte changed to one that matters to JSON and every such byte
// put in: the quick reading, fresh, after a text line's shape and after the call line itself,
// says what the full reader says.
TEST(ToolCallLines, QuickReadingAgreesOnEveryVariantOfACallLine) {
    struct Seed {
        ApiKind api;
        std::string text_line;
        std::string call_line;
    };
    const std::vector<Seed> seeds = {
        {ApiKind::OpenAI, R"({"choices":[{"index":0,"delta":{"content":"a"},"finish_reason":null}]})",
         R"({"choices":[{"index":0,"delta":{"tool_calls":[{"index":0,"id":"c","function":{"name":"n","arguments":"{\"a"}}]},"finish_reason":null}]})"},
        {ApiKind::Ollama, R"({"model":"q","message":{"content":"a"},"done":false})",
         R"({"model":"q","message":{"content":"","tool_calls":[{"function":{"name":"n","arguments":{"p":1}}}]},"done":false})"},
    };
    // The same bytes as for the reasoning lines: JSON structure, a space, and the starts of words,
    // numbers and literals.
    const std::string replacements = "\"\\{}[],: x0n";
    std::size_t compared = 0;
    for (const Seed& seed : seeds) {
        const std::string& line = seed.call_line;
        // Unlike the reasoning test, all variants of a seed are built first and then read in turn.
        std::vector<std::string> variants;
        for (std::size_t at = 0; at <= line.size(); ++at) {
            variants.push_back(line.substr(0, at));
            for (const char c : replacements) {
                if (at < line.size()) {
                    std::string changed = line;
                    changed[at] = c;
                    variants.push_back(changed);
                }
                variants.push_back(line.substr(0, at) + c + line.substr(at));
            }
        }
        StreamLineReader after_text(seed.api);
        StreamLineReader after_call(seed.api);
        for (const std::string& variant : variants) {
            // Only variants that are valid UTF-8 are compared.
            if (!is_valid_utf8(variant)) continue;
            // Each primed reader reads its own line again before every variant, so after_text
            // always remembers the text line's shape and after_call the call line's.
            after_text.read(seed.text_line);
            after_call.read(line);
            const std::string expected = describe_line_calls(read_stream_line_fully(seed.api, variant));
            StreamLineReader fresh(seed.api);
            ASSERT_EQ(describe_line_calls(fresh.read(variant)), expected) << variant;
            ASSERT_EQ(describe_line_calls(after_text.read(variant)), expected) << "after text: " << variant;
            ASSERT_EQ(describe_line_calls(after_call.read(variant)), expected) << "after the call: " << variant;
            // A variant without calls may leave its shape; the text line still reads right after it.
            ASSERT_EQ(describe_line_calls(after_text.read(seed.text_line)),
                      describe_line_calls(read_stream_line_fully(seed.api, seed.text_line)))
                << "text after: " << variant;
            ++compared;
        }
    }
    // With about 25 variants per position of each call line, far more than 3000 comparisons run;
    // the check makes sure the loops did run.
    EXPECT_GT(compared, 3000u);
}

// An empty optional makes a piece without an index.
ToolCallPiece call_piece(std::optional<std::size_t> index, std::string id, std::string name, std::string arguments) {
    return ToolCallPiece{
        .index = index, .id = std::move(id), .name = std::move(name), .arguments = std::move(arguments)};
}

// Each call becomes "[id] name arguments; ", so an empty id shows as "[]" and no calls give an
// empty string.
std::string describe_gathered(const ToolCalls& calls) {
    std::string text;
    for (const ToolCall& call : calls) text += "[" + call.id + "] " + call.name + " " + call.arguments + "; ";
    return text;
}

// A call missing its id gets "call_" and its index, or its position among whole calls, except
// under ApiKind::Ollama. A call whose arguments came as empty text shows as {} in calls() but is
// left out of complete_calls. A high half ending one piece's arguments joins the low half starting
// the next.
TEST(ToolCallGathering, PiecesBecomeCalls) {
    struct Case {
        std::string name;
        ApiKind api;
        bool whole;  // add_calls, else add_pieces
        std::vector<std::vector<ToolCallPiece>> lines;
        std::string calls;
        std::string complete;  // of a reply stopped there
    };
    // In the crossing case the pieces for indexes 0 and 1 alternate and each joins its own call,
    // giving {"x":1} for a. Call b, whose arguments stop at "[", is left out of complete_calls. A
    // name sent again is not appended, and index 0 under a new id starts a new call. Without
    // indexes, a piece with a new id starts a call and one without an id joins the last call.
    const std::vector<Case> cases = {
        {"pieces by index, crossing", ApiKind::OpenAI, false,
         {{call_piece(0, "a", "one", "{\"x\"")}, {call_piece(1, "b", "two", "")}, {call_piece(0, "", "", ":1}")},
          {call_piece(1, "", "", "[")}},
         "[a] one {\"x\":1}; [b] two [; ", "[a] one {\"x\":1}; "},
        {"a name given again is not doubled", ApiKind::OpenAI, false,
         {{call_piece(0, "a", "one", "{")}, {call_piece(0, "a", "one", "}")}}, "[a] one {}; ", "[a] one {}; "},
        {"index 0 again with a new id is a new call", ApiKind::OpenAI, false,
         {{call_piece(0, "a", "one", "{}")}, {call_piece(0, "b", "two", "{\"y\":")}, {call_piece(0, "", "", "2}")}},
         "[a] one {}; [b] two {\"y\":2}; ", "[a] one {}; [b] two {\"y\":2}; "},
        {"without indexes: by id, else the last call", ApiKind::OpenAI, false,
         {{call_piece({}, "a", "one", "{")}, {call_piece({}, "", "", "}")}, {call_piece({}, "b", "two", "[]")}},
         "[a] one {}; [b] two []; ", "[a] one {}; [b] two []; "},
        {"missing ids are named by index", ApiKind::OpenAI, false,
         {{call_piece(3, "", "one", "")}, {call_piece({}, "", "", "")}, {call_piece({}, "x", "two", "")}},
         "[call_3] one {}; [x] two {}; ", ""},
        {"a pair of surrogate halves split between pieces", ApiKind::OpenAI, false,
         {{call_piece(0, "a", "say", "{\"s\":\"\xed\xa0\xbd")}, {call_piece(0, "", "", "\xed\xb8\x82\"}")}},
         "[a] say {\"s\":\"\xf0\x9f\x98\x82\"}; ", "[a] say {\"s\":\"\xf0\x9f\x98\x82\"}; "},
        {"whole calls of a whole reply", ApiKind::OpenAI, true,
         {{call_piece({}, "a", "one", "{}"), call_piece({}, "", "two", "")}}, "[a] one {}; [call_1] two {}; ",
         "[a] one {}; "},
        {"Ollama calls keep no made-up id", ApiKind::Ollama, true,
         {{call_piece({}, "", "one", "{\"p\":1}")}, {call_piece(0, "", "two", "{}")}}, "[] one {\"p\":1}; [] two {}; ",
         "[] one {\"p\":1}; [] two {}; "},
    };
    for (const Case& c : cases) {
        // A fresh gathering for each case, so calls never carry across cases.
        ToolCallGathering gathering(c.api);
        for (const auto& line : c.lines) {
            if (c.whole) {
                gathering.add_calls(line);
            } else {
                gathering.add_pieces(line);
            }
        }
        EXPECT_EQ(describe_gathered(gathering.calls()), c.calls) << c.name;
        // complete_calls is what a reply cut short at this point would keep.
        EXPECT_EQ(describe_gathered(gathering.complete_calls()), c.complete) << c.name;
    }
}

}  // namespace
}  // namespace kelvo
