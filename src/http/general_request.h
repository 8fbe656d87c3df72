// One HTTP/1.1 exchange that is not tied to a model server: any URL, any method, headers of the
// caller's choosing, and the response's headers handed back. http:// goes through this
// program's own client, https:// through the curl program, exactly as model-server requests do.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "http/cancel_handle.h"
#include "http/http_response.h"
#include "http/request_error.h"
#include "result.h"

namespace kelvo {

using HeaderList = std::vector<std::pair<std::string, std::string>>;

struct GeneralRequest {
    std::string method = "POST";
    std::string url;  // http:// or https://, host, optional port, and the path exactly as it is sent
    // Sent after the client's own Host, User-Agent and Connection headers. Control characters are
    // removed from names and values, so no value can add a header of its own. "Accept: */*" is
    // added when the list names no Accept.
    HeaderList headers;
    std::optional<std::string> body;  // sent with a Content-Length; give its Content-Type in headers
    std::uint32_t timeout_seconds = 30;  // an idle timeout for each read and write, as for send_request
    bool verify_tls = true;
};

struct GeneralResponse {
    std::uint16_t status = 0;
    std::string reason;
    HeaderList headers;  // names lower-cased, in arrival order
    ResponseBody body;

    // The value of the first header of that (lower-case) name.
    std::optional<std::string_view> header(std::string_view name) const;
};

// A failure is the user's sentence; a cancel from another thread ends the exchange at once and
// the failure then reads "Cancelled".
Result<GeneralResponse, RequestError> send_general_request(const GeneralRequest& request,
                                                           std::shared_ptr<CancelHandle> cancel);

// The head as this program's own client writes it, with its closing empty line; path is the
// URL's path ("/" when it has none).
std::string general_request_head(const GeneralRequest& request, std::string_view host_header, std::string_view path);

// The configuration curl is given for the request (see curl_config.h).
std::string general_curl_config(const GeneralRequest& request);

}  // namespace kelvo
