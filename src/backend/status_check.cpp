/*
 * Turns a response outside 200 to 299 into a RequestError: check_status reads at most
 * kMaxErrorBodyBytes of the body, repaired to valid UTF-8, and status_message builds the sentence,
 * preferring the body's error text to the reason phrase.
 */
#include "backend/status_check.h"

#include <algorithm>

#include "backend/reply_json.h"
#include "text/utf8.h"

namespace kelvo {
namespace {

// What arrives before a read fails is kept: the server's words matter more than the failure.
std::string read_error_body(ResponseBody& body) {
    std::string bytes;
    char buffer[8192];
    while (bytes.size() < kMaxErrorBodyBytes) {
        // Each read asks for no more than the limit still allows, so after 65000 bytes only 536
        // are requested and the total never exceeds it.
        auto got = body.read(buffer, std::min(sizeof buffer, kMaxErrorBodyBytes - bytes.size()));
        if (!got || *got == 0) break;
        bytes.append(buffer, *got);
    }
    return to_valid_utf8(bytes);
}

}  // namespace

std::string status_message(std::uint16_t status, std::string_view reason, std::string_view body,
                           const std::optional<std::string>& location) {
    std::string text = body_error_text(body);
    if (text.empty()) text = std::string(reason);
    std::string message = "Server answered HTTP " + std::to_string(status) + ": " + text;
    if (status == 401 || status == 403) message += " Check the API key.";
    // The redirect hint needs both a 3xx status and a location; a 301 without one gets none.
    if (status >= 300 && status <= 399 && location) {
        message += " The server redirects to " + *location + "; update the address.";
    }
    return message;
}

Result<void, RequestError> check_status(HttpResponse& response) {
    if (response.status >= 200 && response.status <= 299) return {};
    const std::string body = read_error_body(response.body);
    response.body = ResponseBody();
    return RequestError{status_message(response.status, response.reason, body, response.location), response.status};
}

}  // namespace kelvo
