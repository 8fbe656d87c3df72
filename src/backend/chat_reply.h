// Reading a chat reply from a response whose status passed: whole, or streamed line by line.
#pragma once

#include <cstddef>

#include "backend/backend.h"
#include "http/http_response.h"

namespace kelvo {

// A reply that is not streamed is read up to this size; the rest is left unread. A streamed
// reply is stopped when its text reaches it, so a server that never stops cannot use up memory.
inline constexpr std::size_t kMaxWholeReplyBytes = 64u << 20;

inline constexpr const char* kReplyTooLong =
    "The reply reached 64 MiB of text, so it was stopped there. What arrived is kept.";

// What came of reading a reply. A stop through the cancel handle counts as success.
struct ReplyOutcome {
    Result<void, RequestError> result;
    bool text_passed = false;  // some text, reasoning or tool call passed on: the failure is not about the dialect
    // The tool calls the reply asked for; of a reply stopped through the cancel handle, only
    // those that arrived whole.
    ToolCalls tool_calls = {};
    std::optional<Usage> usage = {};  // the server's figures, when it sent any
};

// The whole body as one JSON answer; on_text gets its text once, even when it is empty, and
// on_thinking the model's reasoning before it, when the answer carries any. Its tool calls come
// in the outcome.
ReplyOutcome read_whole_reply(ApiKind api, ResponseBody& body, const CancelHandle& cancel, const OnText& on_text);
ReplyOutcome read_whole_reply(ApiKind api, ResponseBody& body, const CancelHandle& cancel, const OnText& on_text,
                              const OnText& on_thinking);

// The body as a stream of lines; on_text gets each piece as soon as its line is in, and
// on_thinking each piece of the model's reasoning, up to kMaxWholeReplyBytes of both in all. The
// tool calls, joined from their pieces, come in the outcome; they too may take up to
// kMaxWholeReplyBytes.
ReplyOutcome read_streamed_reply(ApiKind api, ResponseBody& body, const CancelHandle& cancel,
                                 const OnText& on_text);
ReplyOutcome read_streamed_reply(ApiKind api, ResponseBody& body, const CancelHandle& cancel,
                                 const OnText& on_text, const OnText& on_thinking);

}  // namespace kelvo
