#include "backend/reply_stream.h"

#include "text/utf8.h"

namespace kelvo {

ReplyStream::Step ReplyStream::take_line(std::string_view line, const OnText& on_text) {
    if (api_ == ApiKind::OpenAI) {
        if (line.starts_with("data: {")) {
            line.remove_prefix(6);  // the usual form; the line's end is trimmed already
        } else if (line.starts_with("data:")) {
            line = trim_white_space(line.substr(5));
        } else if (!line.starts_with('{')) {
            return Step::Continue;  // comments (": keep-alive"), "event:" and "id:" lines
        }
        if (line == "[DONE]") {
            end(on_text);
            return Step::Complete;
        }
    }
    const StreamLineReading& reading = lines_.read(line);
    if (!reading.json) return Step::Continue;
    if (reading.error) {
        failure_ = *reading.error;
        return Step::Failed;
    }
    if (!reading.text.empty()) {
        if (halves_.affects(reading.text)) {
            const std::string text = halves_.take(reading.text);
            if (!text.empty()) {
                text_passed_ = true;
                on_text(text);
            }
        } else {
            text_passed_ = true;
            on_text(reading.text);
        }
    }
    if (api_ == ApiKind::Ollama && reading.done) {
        end(on_text);
        return Step::Complete;
    }
    if (api_ == ApiKind::Ollama) return Step::Continue;
    if (reading.finished) finish_noted_ = true;
    return Step::Continue;
}

void ReplyStream::end(const OnText& on_text) {
    const std::string rest = halves_.finish();
    if (rest.empty()) return;
    text_passed_ = true;
    on_text(rest);
}

}  // namespace kelvo
