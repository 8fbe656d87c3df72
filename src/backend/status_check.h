// Turning a non-success HTTP status into the user's sentence, with the server's own words.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "http/http_response.h"
#include "http/request_error.h"
#include "result.h"

namespace kelvo {

// At most this much of an error body is read.
inline constexpr std::size_t kMaxErrorBodyBytes = 65536;

// "Server answered HTTP {status}: {text}", with the hint for a refused key or a redirect. The
// text is the error text of the body, else the reason phrase.
std::string status_message(std::uint16_t status, std::string_view reason, std::string_view body,
                           const std::optional<std::string>& location);

// Passes statuses 200 to 299. Any other reads the start of the body for the server's words,
// releases the body and fails with the status message, carrying the status.
Result<void, RequestError> check_status(HttpResponse& response);

}  // namespace kelvo
