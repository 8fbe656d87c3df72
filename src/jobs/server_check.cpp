/*
 * Checks a server in two steps: lists its models within a shortened time, then sends one tiny chat
 * to the chosen model and turns its reply, or the first failure, into one status line.
 */
#include "jobs/server_check.h"

#include <algorithm>

#include "text/clean.h"
#include "text/utf8.h"

namespace kelvo {
namespace {

// The model list is only the first step, so it gets less of the time.
constexpr std::uint32_t kListTimeoutSeconds = 20;
// A one-word answer needs few tokens; the cap keeps a chatty model short.
constexpr std::uint32_t kMaxReplyTokens = 16;

ServerCheckResult failed(const Server& server, std::string message) {
    return ServerCheckResult{true, std::move(message), server.name};
}

}  // namespace

std::string check_reply_line(std::string_view reply) {
    std::string line = clean_text(reply);
    std::replace(line.begin(), line.end(), '\n', ' ');
    const std::string_view trimmed = trim_white_space(line);
    // A reply of only spaces or line feeds also shows as (nothing).
    return trimmed.empty() ? std::string("(nothing)") : std::string(trimmed);
}

ServerCheckResult run_server_check(const Backend& backend, const Server& server,
                                   const std::optional<std::string>& model, std::uint32_t timeout_seconds) {
    // The list gets at most 20 seconds: a 60 s timeout gives it 20, a 5 s timeout gives it 5.
    auto models = backend.list_models(server, std::min(timeout_seconds, kListTimeoutSeconds));
    if (!models) return failed(server, models.error());
    std::string tested;
    // An empty model name counts as none, so the first listed model is taken.
    if (model && !model->empty()) {
        tested = *model;
    } else if (!models->empty()) {
        tested = models->front();
    } else {
        return failed(server, "the server is up but offers no models");
    }

    RequestOptions options;
    options.temperature = 0;
    options.top_p = 1;
    options.max_tokens = kMaxReplyTokens;
    options.stream = false;
    // The chat gets the whole timeout, not the list's shortened one.
    options.timeout = timeout_seconds;
    const std::vector<ChatMessage> messages{ChatMessage{"user", kServerCheckPrompt}};
    std::string reply;
    auto sent = backend.send_chat(server, tested, messages, options, std::make_shared<CancelHandle>(),
                                  [&reply](std::string_view piece) { reply += piece; });
    if (!sent) return failed(server, sent.error());
    return ServerCheckResult{false, tested + " answered: " + check_reply_line(reply), server.name};
}

}  // namespace kelvo
