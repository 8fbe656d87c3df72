// What one JSON text from a streamed reply says: its error, its piece of reply text and its end
// marks. A stream brings one such text per piece, often many thousands per reply, all alike but
// for their strings. So a line is first compared with the shape of the line before (same bytes
// outside the string values: same meaning, only the text differs), then scanned without building
// JSON values, and only unusual lines go through the full JSON reader; all three agree. Lines
// that carry tool calls or usage figures are among the unusual ones: they are few, and leave the
// shape as it was.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "backend/json_scan.h"
#include "backend/tool_call_gathering.h"
#include "store/data_file.h"
#include "store/usage.h"

namespace kelvo {

struct StreamLineReading {
    bool json = false;                 // false: the text is not JSON, and says nothing
    std::optional<std::string> error;  // the error text, when the error member is not null
    std::string text;                  // the reply text, empty when there is none; lone surrogate
                                       // halves in it are kept for SurrogateHalves to join
    std::string thinking;              // the model's reasoning beside the text, kept the same way
    bool finished = false;             // OpenAI-compatible: the first choice has a finish_reason
    bool done = false;                 // Ollama: done is true
    std::vector<ToolCallPiece> tool_calls;  // the tool calls, or pieces of them, in order
    std::optional<Usage> usage;        // what the reply cost, on the line that says it

    bool operator==(const StreamLineReading&) const = default;
};

// Through the full JSON reader.
StreamLineReading read_stream_line_fully(ApiKind api, std::string_view json_text);

// Reads the lines of one stream in order, remembering the shape of the last line read.
class StreamLineReader {
public:
    explicit StreamLineReader(ApiKind api) : api_(api) {}

    // json_text must be valid UTF-8. The reading stays valid until the next call.
    const StreamLineReading& read(std::string_view json_text);

private:
    // A line that was JSON without an error: its bytes, where its string values lie, which of
    // them is the reply text, and its end marks.
    struct Shape {
        std::string bytes;
        std::vector<json_scan::Span> strings;
        std::optional<std::size_t> text_string;
        std::optional<std::size_t> thinking_string;
        // The strings that changed from line to line so far (the text and the thinking always
        // count), in order: only they are scanned, the rest is compared as it was.
        std::vector<std::size_t> changing;
        bool finished = false;
        bool done = false;
    };

    // Lines of text carry no tool calls: clearing those of the line before stays out of read(),
    // which is then small enough to be inlined where the lines of a stream are taken.
    [[gnu::noinline]] void forget_tool_calls();
    bool read_like_shape(std::string_view json_text);
    // The spans of the strings read from a line: its text and its thinking.
    struct ReadSpans {
        std::optional<json_scan::Span> text;
        std::optional<json_scan::Span> thinking;
    };
    void note_span(std::size_t k, const json_scan::Span& span, ReadSpans& spans) const;
    bool is_read_string(std::size_t k) const;
    bool match_changing(std::string_view json_text, ReadSpans& spans) const;
    bool match_each(std::string_view json_text, ReadSpans& spans);
    void scan(std::string_view json_text);

    ApiKind api_;
    std::optional<Shape> shape_;
    std::vector<json_scan::Span> strings_;  // scratch, kept to save allocations
    StreamLineReading reading_;
};

}  // namespace kelvo
