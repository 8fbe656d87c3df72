// What each line of a streamed reply means: "data:" lines of server-sent events for the
// OpenAI-compatible API, one JSON object per line for Ollama.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "backend/backend.h"
#include "backend/stream_line_reading.h"
#include "backend/surrogate_halves.h"
#include "backend/tool_call_gathering.h"
#include "store/data_file.h"

namespace kelvo {

inline constexpr const char* kReplyEndedEarly =
    "The reply ended early: the server closed the connection before it finished. What arrived is kept.";

class ReplyStream {
public:
    enum class Step { Continue, Complete, Failed };

    explicit ReplyStream(ApiKind api) : api_(api), lines_(api), tool_calls_(api) {}

    // Takes one trimmed, non-empty line; passes its text piece, if any, to on_text, and keeps
    // its tool calls, or pieces of them, for tool_calls(). Failed leaves the server's error text
    // in failure().
    Step take_line(std::string_view line, const OnText& on_text);
    // The same, passing the line's reasoning piece, if any, to on_thinking first.
    Step take_line(std::string_view line, const OnText& on_text, const OnText& on_thinking);

    // At the end of the stream, however it ended: a surrogate half still waiting for its partner
    // goes to on_text (or on_thinking) as U+FFFD.
    void end(const OnText& on_text);
    void end(const OnText& on_text, const OnText& on_thinking);

    // OpenAI-compatible: a finish_reason was seen, so the end of the body ends the reply cleanly.
    bool finish_noted() const { return finish_noted_; }
    // Some text went to on_text.
    bool text_passed() const { return text_passed_; }
    // Some text, reasoning or tool call went on: the server speaks the dialect.
    bool anything_passed() const { return text_passed_ || thinking_passed_ || !tool_calls_.empty(); }
    const std::string& failure() const { return failure_; }

    // The tool calls of the reply so far.
    const ToolCallGathering& tool_calls() const { return tool_calls_; }
    // What the server said the reply cost, when it said it.
    const std::optional<Usage>& usage() const { return usage_; }

private:
    ApiKind api_;
    StreamLineReader lines_;
    static void pass(SurrogateHalves& halves, std::string_view piece, const OnText& sink, bool& passed);

    SurrogateHalves halves_;
    SurrogateHalves thinking_halves_;  // the reasoning's pieces are joined on their own
    bool finish_noted_ = false;
    bool text_passed_ = false;
    bool thinking_passed_ = false;
    ToolCallGathering tool_calls_;
    std::optional<Usage> usage_;
    std::string failure_;
};

}  // namespace kelvo
