/*
 * Feeds a streamed reply, line by line, into a StreamLineReader and passes reply and reasoning
 * text on to callers while gathering tool calls and usage figures. For the OpenAI-compatible
 * dialect, take_line first strips the "data:" framing and treats "[DONE]" as the end. Ollama lines
 * go to the reader as they are, and an answer marked done ends the reply. Each kind of text has
 * its own SurrogateHalves, which joins a surrogate pair split across pieces before it reaches a
 * sink. end flushes any half still waiting.
 */
#include "backend/reply_stream.h"

#include "text/utf8.h"

namespace kelvo {

const OnText& ignore_pieces() {
    // A single static no-op callback lets the shorter overloads pass a reference that stays valid.
    static const OnText ignore = [](std::string_view) {};
    return ignore;
}

ReplyStream::Step ReplyStream::take_line(std::string_view line, const OnText& on_text) {
    return take_line(line, on_text, ignore_pieces());
}

ReplyStream::Step ReplyStream::take_line(std::string_view line, const OnText& on_text, const OnText& on_thinking) {
    if (api_ == ApiKind::OpenAI) {
        if (line.starts_with("data: {")) {
            // Six characters drop "data: " and keep the opening brace for the JSON reader.
            line.remove_prefix(6);  // the usual form; the line's end is trimmed already
        } else if (line.starts_with("data:")) {
            line = trim_white_space(line.substr(5));
        } else if (!line.starts_with('{')) {
            return Step::Continue;  // comments (": keep-alive"), "event:" and "id:" lines
        }
        if (line == "[DONE]") {
            end(on_text, on_thinking);
            return Step::Complete;
        }
    }
    const StreamLineReading& reading = lines_.read(line);
    if (!reading.json) return Step::Continue;
    if (reading.error) {
        failure_ = *reading.error;
        return Step::Failed;
    }
    // A model thinks before it answers, so an answer carrying both has its reasoning first.
    pass(thinking_halves_, reading.thinking, on_thinking, thinking_passed_);
    pass(halves_, reading.text, on_text, text_passed_);
    if (!reading.tool_calls.empty()) {
        if (api_ == ApiKind::Ollama) {
            tool_calls_.add_calls(reading.tool_calls);
        } else {
            tool_calls_.add_pieces(reading.tool_calls);
        }
    }
    if (reading.usage) usage_ = reading.usage;
    if (api_ == ApiKind::Ollama && reading.done) {
        end(on_text, on_thinking);
        return Step::Complete;
    }
    if (api_ == ApiKind::Ollama) return Step::Continue;
    // A finish_reason does not end the reply. Later lines, such as one carrying usage, are still
    // read until "[DONE]" or the end of the body.
    if (reading.finished) finish_noted_ = true;
    return Step::Continue;
}

void ReplyStream::pass(SurrogateHalves& halves, std::string_view piece, const OnText& sink, bool& passed) {
    if (piece.empty()) return;
    // take may hold back a trailing half and return nothing yet. In that case nothing is passed
    // and the flag stays as it was.
    if (halves.affects(piece)) {
        const std::string text = halves.take(piece);
        if (text.empty()) return;
        passed = true;
        sink(text);
    } else {
        passed = true;
        sink(piece);
    }
}

void ReplyStream::end(const OnText& on_text) { end(on_text, ignore_pieces()); }

void ReplyStream::end(const OnText& on_text, const OnText& on_thinking) {
    if (const std::string rest = thinking_halves_.finish(); !rest.empty()) {
        thinking_passed_ = true;
        on_thinking(rest);
    }
    if (const std::string rest = halves_.finish(); !rest.empty()) {
        text_passed_ = true;
        on_text(rest);
    }
}

}  // namespace kelvo
