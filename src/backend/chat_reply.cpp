/*
 * Turns a model server's answer into text, reasoning, tool calls and usage figures.
 * read_whole_reply parses one JSON body read up to kMaxWholeReplyBytes. read_streamed_reply feeds
 * the body's lines to a ReplyStream and caps text and reasoning together at that same size, as
 * well as the gathered tool calls. In both, a cancelled read returns with no error.
 */
#include "backend/chat_reply.h"

#include "backend/reply_json.h"
#include "backend/reply_stream.h"
#include "backend/stream_lines.h"
#include "backend/tool_call_gathering.h"
#include "json/json.h"
#include "text/utf8.h"

namespace kelvo {
namespace {

// text_passed tells the caller whether any text has already reached it.
ReplyOutcome failed(std::string message, bool text_passed = false) {
    return ReplyOutcome{RequestError{std::move(message), std::nullopt}, text_passed};
}

// Passes pieces on until `limit` bytes of text and reasoning together have gone, the last one cut
// at a character's start.
class BoundedText {
public:
    explicit BoundedText(std::size_t limit) : left_(limit) {}

    OnText sink(const OnText& target) {
        // The sink holds this object and target by reference, so both must outlive it.
        return [this, &target](std::string_view piece) {
            if (reached_) return;
            if (piece.size() > left_) {
                std::size_t cut = left_;
                while (cut > 0 && cut < piece.size() && (static_cast<unsigned char>(piece[cut]) & 0xC0) == 0x80) --cut;
                piece = piece.substr(0, cut);
                reached_ = true;
            }
            left_ -= piece.size();
            if (!piece.empty()) target(piece);
        };
    }
    bool reached() const { return reached_; }

private:
    std::size_t left_;
    bool reached_ = false;
};

}  // namespace

ReplyOutcome read_whole_reply(ApiKind api, ResponseBody& body, const CancelHandle& cancel, const OnText& on_text) {
    return read_whole_reply(api, body, cancel, on_text, ignore_pieces());
}

ReplyOutcome read_whole_reply(ApiKind api, ResponseBody& body, const CancelHandle& cancel, const OnText& on_text,
                              const OnText& on_thinking) {
    auto bytes = body.read_up_to(kMaxWholeReplyBytes);
    // Cancellation is checked before the read's result, so a cancelled read gives an empty outcome
    // rather than a failure.
    if (cancel.is_cancelled()) return {};
    if (!bytes) return ReplyOutcome{bytes.failure()};
    const std::string text = to_valid_utf8(*bytes);
    const JsonParseResult parsed = parse(text);
    if (!parsed) {
        return failed("The server answered, but not with JSON (" + json_error_position(parsed.error()) + ").");
    }
    if (auto error = carried_error(parsed.value())) return failed(std::move(*error));
    if (const std::string_view thinking = reply_thinking(api, parsed.value()); !thinking.empty()) on_thinking(thinking);
    on_text(reply_text(api, parsed.value()));
    ToolCallGathering calls(api);
    calls.add_calls(reply_tool_calls(api, parsed.value()));
    return ReplyOutcome{{}, true, calls.calls(), reply_usage(api, parsed.value())};
}

ReplyOutcome read_streamed_reply(ApiKind api, ResponseBody& body, const CancelHandle& cancel,
                                 const OnText& on_text) {
    return read_streamed_reply(api, body, cancel, on_text, ignore_pieces());
}

ReplyOutcome read_streamed_reply(ApiKind api, ResponseBody& body, const CancelHandle& cancel,
                                 const OnText& give_text, const OnText& give_thinking) {
    StreamLines lines(body);
    ReplyStream stream(api);
    BoundedText bounded(kMaxWholeReplyBytes);
    // Both sinks share one BoundedText, so the limit covers text and reasoning together.
    const OnText on_text = bounded.sink(give_text);
    const OnText on_thinking = bounded.sink(give_thinking);
    // A reply stopped through the cancel handle keeps the tool calls that arrived whole.
    const auto cancelled = [&] {
        return ReplyOutcome{{}, stream.anything_passed(), stream.tool_calls().complete_calls(), stream.usage()};
    };
    const auto ended = [&] {
        return ReplyOutcome{{}, stream.anything_passed(), stream.tool_calls().calls(), stream.usage()};
    };
    for (;;) {
        auto line = lines.next();
        if (!line) {
            // A read failure after a cancel counts as a cancel; otherwise the failure returns
            // without tool calls or usage.
            if (cancel.is_cancelled()) return cancelled();
            stream.end(on_text, on_thinking);
            return ReplyOutcome{line.failure(), stream.anything_passed()};
        }
        // An empty optional means the body has no more lines.
        if (!*line) break;
        if ((*line)->empty()) continue;
        switch (stream.take_line(**line, on_text, on_thinking)) {
            case ReplyStream::Step::Continue:
                break;
            case ReplyStream::Step::Complete:
                return ended();
            case ReplyStream::Step::Failed:
                if (cancel.is_cancelled()) return cancelled();
                stream.end(on_text, on_thinking);
                return failed(stream.failure(), stream.anything_passed());
        }
        if (cancel.is_cancelled()) return cancelled();
        // Checked after each line: once text and reasoning reach the cap, or the tool calls grow
        // past the same size, the reply fails as too long with text_passed true.
        if (bounded.reached() || stream.tool_calls().bytes() > kMaxWholeReplyBytes) return failed(kReplyTooLong, true);
    }
    if (cancel.is_cancelled()) return cancelled();
    stream.end(on_text, on_thinking);
    // A body that ends without the stream having noted a finish counts as ended early.
    if (stream.finish_noted()) return ended();
    return failed(kReplyEndedEarly, stream.anything_passed());
}

}  // namespace kelvo
