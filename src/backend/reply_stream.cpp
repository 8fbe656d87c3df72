#include "backend/reply_stream.h"

#include "backend/reply_json.h"
#include "json/json.h"
#include "text/utf8.h"

namespace kelvo {

ReplyStream::Step ReplyStream::take_line(std::string_view line, const OnText& on_text) {
    if (api_ == ApiKind::OpenAI) {
        if (line.starts_with("data:")) {
            line = trim_white_space(line.substr(5));
        } else if (!line.starts_with('{')) {
            return Step::Continue;  // comments (": keep-alive"), "event:" and "id:" lines
        }
        if (line == "[DONE]") return Step::Complete;
    }
    const JsonParseResult parsed = parse(line);
    if (!parsed) return Step::Continue;
    const JsonValue& value = parsed.value();
    if (auto error = carried_error(value)) {
        failure_ = std::move(*error);
        return Step::Failed;
    }
    const std::string_view text = reply_text(api_, value);
    if (!text.empty()) {
        text_passed_ = true;
        on_text(text);
    }
    if (api_ == ApiKind::Ollama) return reply_done(value) ? Step::Complete : Step::Continue;
    if (reply_finished(value)) finish_noted_ = true;
    return Step::Continue;
}

}  // namespace kelvo
