#include "backend/request_body.h"

#include "json/json.h"

namespace kelvo {

std::string chat_request_body(ApiKind api, std::string_view model, const std::vector<ChatMessage>& messages,
                              const RequestOptions& options) {
    JsonArray sent;
    sent.reserve(messages.size());
    for (const ChatMessage& message : messages) {
        sent.push_back(JsonValue::object({{"role", message.role}, {"content", message.content}}));
    }
    JsonObject body;
    body.push_back({"model", JsonValue(model)});
    body.push_back({"messages", JsonValue(std::move(sent))});
    body.push_back({"stream", JsonValue(options.stream)});
    if (api == ApiKind::Ollama) {
        JsonObject settings{{"temperature", options.temperature}, {"top_p", options.top_p}};
        if (options.max_tokens != 0) settings.push_back({"num_predict", options.max_tokens});
        body.push_back({"options", JsonValue(std::move(settings))});
    } else {
        body.push_back({"temperature", JsonValue(options.temperature)});
        body.push_back({"top_p", JsonValue(options.top_p)});
        if (options.max_tokens != 0) body.push_back({"max_tokens", JsonValue(options.max_tokens)});
    }
    return to_compact(JsonValue(std::move(body)));
}

}  // namespace kelvo
