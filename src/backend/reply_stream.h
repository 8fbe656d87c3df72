// What each line of a streamed reply means: "data:" lines of server-sent events for the
// OpenAI-compatible API, one JSON object per line for Ollama.
#pragma once

#include <string>
#include <string_view>

#include "backend/backend.h"
#include "backend/stream_line_reading.h"
#include "backend/surrogate_halves.h"
#include "store/data_file.h"

namespace kelvo {

inline constexpr const char* kReplyEndedEarly =
    "The reply ended early: the server closed the connection before it finished. What arrived is kept.";

class ReplyStream {
public:
    enum class Step { Continue, Complete, Failed };

    explicit ReplyStream(ApiKind api) : api_(api), lines_(api) {}

    // Takes one trimmed, non-empty line; passes its text piece, if any, to on_text. Failed
    // leaves the server's error text in failure().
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
    // Some text or reasoning went on: the server speaks the dialect.
    bool anything_passed() const { return text_passed_ || thinking_passed_; }
    const std::string& failure() const { return failure_; }

private:
    ApiKind api_;
    StreamLineReader lines_;
    static void pass(SurrogateHalves& halves, std::string_view piece, const OnText& sink, bool& passed);

    SurrogateHalves halves_;
    SurrogateHalves thinking_halves_;  // the reasoning's pieces are joined on their own
    bool finish_noted_ = false;
    bool text_passed_ = false;
    bool thinking_passed_ = false;
    std::string failure_;
};

}  // namespace kelvo
