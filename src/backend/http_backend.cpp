/*
 * Sends chat and model-list requests to real servers. send_chat and send_chat_thinking both lead
 * into send_chat_tools. It wraps the callbacks to time each piece and calls exchange_chat, which
 * parses the address, builds the body, sends it, checks the status, and reads the reply whole or
 * streamed. When a streamed OpenAI request is refused over usage figures, it retries once without
 * asking for them. Known refusals are turned into clearer errors. The only state kept across calls
 * is usage_refusals_, so later requests to a server that refused usage never ask for it.
 */
#include "backend/http_backend.h"

#include "backend/chat_reply.h"
#include "backend/dialect.h"
#include "backend/model_list.h"
#include "backend/picture_loading.h"
#include "backend/picture_refusal.h"
#include "backend/piece_times.h"
#include "backend/request_body.h"
#include "backend/status_check.h"
#include "backend/tool_refusal.h"
#include "backend/wrong_dialect.h"
#include "http/send_request.h"
#include "store/server_address.h"

namespace kelvo {
namespace {

ReplyOutcome exchange_chat(const Server& server, std::string_view model, const std::vector<ChatMessage>& messages,
                           const std::vector<ToolOffer>& tools, const RequestOptions& options,
                           const std::shared_ptr<CancelHandle>& cancel, const OnText& on_text,
                           const OnText& on_thinking) {
    // Each early return is a failed outcome with text_passed false, which tells send_chat_tools
    // that nothing reached on_text.
    const auto address = parse_server_address(server.url);
    if (!address) return ReplyOutcome{RequestError{address.error(), std::nullopt}};
    const std::string body = chat_request_body(server.api, model, messages, tools, options);
    auto response = send_request(server, *address, "POST", chat_path(server.api), body, options.timeout, cancel);
    if (!response) return ReplyOutcome{response.failure()};
    if (auto status = check_status(*response); !status) return ReplyOutcome{status.failure()};
    // *cancel needs a handle, which send_chat_tools always creates before calling this.
    return options.stream ? read_streamed_reply(server.api, response->body, *cancel, on_text, on_thinking)
                          : read_whole_reply(server.api, response->body, *cancel, on_text, on_thinking);
}

}  // namespace

// A failed listing is passed to check_wrong_dialect with its server before it is returned.
Result<ModelList, RequestError> HttpBackend::list_models(const Server& server, std::uint32_t timeout_seconds) const {
    auto models = fetch_model_list(server, timeout_seconds);
    if (!models) return check_wrong_dialect(server, models.failure());
    return models;
}

Result<void, RequestError> HttpBackend::send_chat(const Server& server, std::string_view model,
                                                  const std::vector<ChatMessage>& messages,
                                                  const RequestOptions& options, std::shared_ptr<CancelHandle> cancel,
                                                  const OnText& on_text) const {
    // ignore_pieces drops the reasoning, so callers of this method see only the reply text.
    return send_chat_thinking(server, model, messages, options, std::move(cancel), on_text, ignore_pieces());
}

Result<void, RequestError> HttpBackend::send_chat_thinking(const Server& server, std::string_view model,
                                                           const std::vector<ChatMessage>& messages,
                                                           const RequestOptions& options,
                                                           std::shared_ptr<CancelHandle> cancel,
                                                           const OnText& on_text, const OnText& on_thinking) const {
    // No tools are offered, so the tool calls are cleared; the ReplyEnd is dropped and only
    // success or failure is kept.
    auto sent = send_chat_tools(server, model, messages, {}, options, std::move(cancel), on_text, on_thinking);
    if (!sent) return sent.failure();
    return {};
}

Result<ReplyEnd, RequestError> HttpBackend::send_chat_tools(const Server& server, std::string_view model,
                                                             const std::vector<ChatMessage>& messages,
                                                             const std::vector<ToolOffer>& tools,
                                                             const RequestOptions& options,
                                                             std::shared_ptr<CancelHandle> cancel,
                                                             const OnText& on_text, const OnText& on_thinking) const {
    // A handle is made here so exchange_chat can dereference it and the cancel check below always
    // has one to ask.
    if (!cancel) cancel = std::make_shared<CancelHandle>();
    PieceTimes times;
    // Both wrappers share times, so piece timing covers text and reasoning together until
    // times.completed adds the usage.
    const OnText timed_text = times.noting(on_text);
    const OnText timed_thinking = times.noting(on_thinking);
    RequestOptions sent_options = options;
    // Usage is asked for only when the caller wants it and this server has not refused it before.
    sent_options.ask_usage = options.ask_usage && !usage_refusals_->refused(server);
    ReplyOutcome outcome =
        exchange_chat(server, model, messages, tools, sent_options, cancel, timed_text, timed_thinking);
    // A server that does not know the member refuses the request before anything arrives.
    if (!outcome.result.ok() && !outcome.text_passed && sent_options.ask_usage && options.stream &&
        server.api == ApiKind::OpenAI && refuses_stream_usage(outcome.result.failure())) {
        // The retry happens at most once per call. Noting the server lets later requests skip the
        // member without first failing. Nothing passed to the callbacks, so no text is repeated.
        usage_refusals_->note(server);
        sent_options.ask_usage = false;
        outcome = exchange_chat(server, model, messages, tools, sent_options, cancel, timed_text, timed_thinking);
    }
    // A cancelled request counts as finished with what arrived, even when the read ended in
    // failure.
    if (outcome.result.ok() || cancel->is_cancelled()) {
        // Calls to tools that were never offered are not the model's to make.
        if (tools.empty()) outcome.tool_calls.clear();
        return ReplyEnd{std::move(outcome.tool_calls), times.completed(std::move(outcome.usage))};
    }
    RequestError failure = outcome.result.failure();
    // The picture check runs only when the messages carry pictures, and it comes before the tool
    // check, so a refusal that matches both reports the pictures.
    if (carries_pictures(messages) && refuses_pictures(failure)) return RequestError{kModelTakesNoPictures, failure.status};
    if (!tools.empty() && refuses_tools(failure)) return RequestError{kModelTakesNoTools, failure.status};
    // Once some text has passed, the server evidently speaks this dialect, so the failure is
    // returned as it is.
    if (outcome.text_passed) return failure;
    return check_wrong_dialect(server, std::move(failure));
}

}  // namespace kelvo
