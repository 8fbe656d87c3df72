/*
 * Fetches a server's model list and turns the reply body into sorted, distinct model names.
 * fetch_model_list parses the server's URL and sends one GET to the dialect's model-list path,
 * with a fresh cancel handle that no caller keeps. It then checks the HTTP status, reads at most
 * kMaxModelListBytes of the body, passes it through to_valid_utf8 and hands it to read_model_list.
 * read_model_list parses the JSON, reports a carried error member as a failure, finds the list
 * through list_of_models and picks each entry's name through model_name.
 */
#include "backend/model_list.h"

#include <algorithm>

#include "backend/dialect.h"
#include "backend/reply_json.h"
#include "backend/status_check.h"
#include "http/send_request.h"
#include "store/server_address.h"
#include "json/json.h"
#include "text/utf8.h"

namespace kelvo {
namespace {

RequestError plain_failure(std::string message) { return RequestError{std::move(message), std::nullopt}; }

// Ollama looks only in "models". Any other kind takes "data" first, then the whole value when it
// is itself an array, so {"data":[...]} and a bare [...] both work, but {"models":[...]} read as
// OpenAI-compatible gives nullptr.
const JsonArray* list_of_models(ApiKind api, const JsonValue& value) {
    if (api == ApiKind::Ollama) {
        const JsonValue* models = get(value, "models");
        return models != nullptr && models->is_array() ? &models->as_array() : nullptr;
    }
    if (const JsonValue* data = get(value, "data"); data != nullptr && data->is_array()) return &data->as_array();
    return value.is_array() ? &value.as_array() : nullptr;
}

// OpenAI-compatible entries count only a string "id". Ollama entries use "name", falling back to
// "model". An entry with neither as a string yields nullptr and is skipped.
const JsonValue* model_name(ApiKind api, const JsonValue& entry) {
    const auto text_member = [&](std::string_view key) -> const JsonValue* {
        const JsonValue* member = get(entry, key);
        return member != nullptr && member->is_string() ? member : nullptr;
    };
    if (api == ApiKind::OpenAI) return text_member("id");
    if (const JsonValue* name = text_member("name")) return name;
    return text_member("model");
}

}  // namespace

Result<ModelList, RequestError> read_model_list(ApiKind api, std::string_view body) {
    const JsonParseResult parsed = parse(body);
    if (!parsed) {
        return plain_failure("The server answered, but not with JSON (" + json_error_position(parsed.error()) +
                             "). Is this the right server type?");
    }
    const JsonValue& value = parsed.value();
    // An error reply is reported before the shape check, so the user sees the server's own words
    // rather than "no list of models".
    if (auto error = carried_error(value)) return plain_failure("The reply is not the model list: " + *error);
    const JsonArray* entries = list_of_models(api, value);
    if (entries == nullptr) return plain_failure("The reply is not the model list (it has no list of models).");

    ModelList names;
    for (const JsonValue& entry : *entries) {
        if (const JsonValue* name = model_name(api, entry)) names.push_back(name->as_string());
    }
    // unique removes only adjacent repeats, so the sort must come first: ["b","a","b"] becomes
    // ["a","b"].
    std::sort(names.begin(), names.end());
    names.erase(std::unique(names.begin(), names.end()), names.end());
    return names;
}

Result<ModelList, RequestError> fetch_model_list(const Server& server, std::uint32_t timeout_seconds) {
    const auto address = parse_server_address(server.url);
    if (!address) return plain_failure(address.error());
    auto response = send_request(server, *address, "GET", model_list_path(server.api), std::nullopt, timeout_seconds,
                                 std::make_shared<CancelHandle>());
    if (!response) return response.failure();
    if (auto status = check_status(*response); !status) return status.failure();
    auto body = response->body.read_up_to(kMaxModelListBytes);
    if (!body) return body.failure();
    return read_model_list(server.api, to_valid_utf8(*body));
}

}  // namespace kelvo
