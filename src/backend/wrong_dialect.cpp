/*
 * Decides whether a failed request may have reached a server of the other API, and then asks that
 * server for its model list in the other API. When a list comes back, the failure's message is
 * rewritten to name the Type to set, keeping the server's words. is_wrong_dialect_message
 * recognises such a message by its opening words.
 */
#include "backend/wrong_dialect.h"

#include "backend/dialect.h"
#include "backend/model_list.h"
#include "text/lower_case.h"

namespace kelvo {

bool might_be_other_dialect(const RequestError& failure) {
    const std::string lowered = lower_case(failure.message);
    // With a status, the message words matter only for a 404. Without one, they are matched
    // against phrases servers use for a path they do not know.
    if (failure.status) {
        const std::uint16_t status = *failure.status;
        if (status == 405 || status == 501) return true;
        // A 404 about a missing model is a real answer from the right kind of server.
        return status == 404 && lowered.find("model") == std::string::npos;
    }
    for (const char* words : {"unexpected endpoint", "unknown endpoint", "unknown route", "no route",
                              "method not allowed", "not the model list"}) {
        if (lowered.find(words) != std::string::npos) return true;
    }
    return false;
}

namespace {
constexpr std::string_view kWrongDialectStart = "This server speaks the ";
}

bool is_wrong_dialect_message(std::string_view message) { return message.starts_with(kWrongDialectStart); }

std::string wrong_dialect_message(ApiKind configured, std::size_t models_found, std::string_view first_failure) {
    constexpr std::string_view kAnswered = "Server answered ";
    while (first_failure.starts_with(kAnswered)) first_failure.remove_prefix(kAnswered.size());
    const std::string other = api_label(other_api(configured));
    // The count picks the plural: 1 gives "(1 model found there)", 3 gives "(3 models found
    // there)".
    return std::string(kWrongDialectStart) + other + " API, not " + api_label(configured) + " (" +
           std::to_string(models_found) + " model" + (models_found == 1 ? "" : "s") +
           " found there). Open the Servers page (3), press e and set Type to " + other +
           ". The server said: " + std::string(first_failure);
}

RequestError check_wrong_dialect(const Server& server, RequestError failure) {
    if (!might_be_other_dialect(failure)) return failure;
    Server other = server;
    other.api = other_api(server.api);
    const auto models = fetch_model_list(other, kOtherDialectTimeout);
    // Without a model list in the other API, the failure is returned unchanged.
    if (!models) return failure;
    // The status stays: it is still the answer the request got.
    failure.message = wrong_dialect_message(server.api, models->size(), failure.message);
    return failure;
}

}  // namespace kelvo
