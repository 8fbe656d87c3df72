// One HTTP/1.1 exchange with a model server: connect, write one request, read the response head
// and hand back a reader for the body. One request per connection, no redirects followed.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>

#include "http/cancel_handle.h"
#include "http/http_response.h"
#include "http/request_error.h"
#include "store/server_address.h"
#include "result.h"
#include "store/data_file.h"

namespace kelvo {

// method is "POST" or "GET"; api_path is the dialect's path, put after the address's own path;
// body, when given, is JSON text. timeout_seconds is an idle timeout for each read and write,
// not a limit on the whole exchange. The server supplies the API key. cancel may be cancelled
// from another thread at any time; a failure then reads "Cancelled", and callers check the flag
// after any failure to tell a stop by the user from an error.
Result<HttpResponse, RequestError> send_request(const Server& server, const ServerAddress& address,
                                                std::string_view method, std::string_view api_path,
                                                std::optional<std::string_view> body, std::uint32_t timeout_seconds,
                                                std::shared_ptr<CancelHandle> cancel);

}  // namespace kelvo
