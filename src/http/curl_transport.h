// The exchange with an https:// server, handed to the curl program: the program has no TLS code
// of its own. The response head is read exactly as over plain HTTP, so nothing above this layer
// can tell the two apart.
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

Result<HttpResponse, RequestError> send_request_through_curl(const Server& server, const ServerAddress& address,
                                                             std::string_view api_path,
                                                             std::optional<std::string_view> body,
                                                             std::uint32_t timeout_seconds,
                                                             std::shared_ptr<CancelHandle> cancel);

}  // namespace kelvo
