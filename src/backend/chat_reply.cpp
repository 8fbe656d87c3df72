#include "backend/chat_reply.h"

#include "backend/reply_json.h"
#include "backend/reply_stream.h"
#include "backend/stream_lines.h"
#include "json/json.h"
#include "text/utf8.h"

namespace kelvo {
namespace {

ReplyOutcome failed(std::string message, bool text_passed = false) {
    return ReplyOutcome{RequestError{std::move(message), std::nullopt}, text_passed};
}

// Passes pieces on until `limit` bytes of text have gone, the last one cut at a character's start.
class BoundedText {
public:
    BoundedText(const OnText& on_text, std::size_t limit) : on_text_(on_text), left_(limit) {}

    OnText sink() {
        return [this](std::string_view piece) {
            if (reached_) return;
            if (piece.size() > left_) {
                std::size_t cut = left_;
                while (cut > 0 && cut < piece.size() && (static_cast<unsigned char>(piece[cut]) & 0xC0) == 0x80) --cut;
                piece = piece.substr(0, cut);
                reached_ = true;
            }
            left_ -= piece.size();
            if (!piece.empty()) on_text_(piece);
        };
    }
    bool reached() const { return reached_; }

private:
    const OnText& on_text_;
    std::size_t left_;
    bool reached_ = false;
};

}  // namespace

ReplyOutcome read_whole_reply(ApiKind api, ResponseBody& body, const CancelHandle& cancel, const OnText& on_text) {
    auto bytes = body.read_up_to(kMaxWholeReplyBytes);
    if (cancel.is_cancelled()) return {};
    if (!bytes) return ReplyOutcome{bytes.failure()};
    const std::string text = to_valid_utf8(*bytes);
    const JsonParseResult parsed = parse(text);
    if (!parsed) {
        return failed("The server answered, but not with JSON (" + json_error_position(parsed.error()) + ").");
    }
    if (auto error = carried_error(parsed.value())) return failed(std::move(*error));
    on_text(reply_text(api, parsed.value()));
    return ReplyOutcome{{}, true};
}

ReplyOutcome read_streamed_reply(ApiKind api, ResponseBody& body, const CancelHandle& cancel,
                                 const OnText& give_text) {
    StreamLines lines(body);
    ReplyStream stream(api);
    BoundedText bounded(give_text, kMaxWholeReplyBytes);
    const OnText on_text = bounded.sink();
    for (;;) {
        auto line = lines.next();
        if (!line) {
            if (cancel.is_cancelled()) return {};
            stream.end(on_text);
            return ReplyOutcome{line.failure(), stream.text_passed()};
        }
        if (!*line) break;
        if ((*line)->empty()) continue;
        switch (stream.take_line(**line, on_text)) {
            case ReplyStream::Step::Continue:
                break;
            case ReplyStream::Step::Complete:
                return ReplyOutcome{{}, stream.text_passed()};
            case ReplyStream::Step::Failed:
                if (cancel.is_cancelled()) return {};
                stream.end(on_text);
                return failed(stream.failure(), stream.text_passed());
        }
        if (cancel.is_cancelled()) return ReplyOutcome{{}, stream.text_passed()};
        if (bounded.reached()) return failed(kReplyTooLong, true);
    }
    if (cancel.is_cancelled()) return ReplyOutcome{{}, stream.text_passed()};
    stream.end(on_text);
    if (stream.finish_noted()) return ReplyOutcome{{}, stream.text_passed()};
    return failed(kReplyEndedEarly, stream.text_passed());
}

}  // namespace kelvo
