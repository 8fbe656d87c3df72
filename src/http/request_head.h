// The bytes of a request head as the client writes them.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "store/server_address.h"

namespace kelvo {

// The API key as sent: control characters (C0, DEL, C1) removed, then surrounding white space.
std::string clean_api_key(std::string_view api_key);

// The Host header's value: the host, bracketed when it holds ':', with ":port" unless port 80.
std::string host_header_value(const ServerAddress& address);

// The whole head with its closing empty line. body_length is given when a JSON body follows.
std::string request_head(std::string_view method, const ServerAddress& address, std::string_view api_path,
                         std::string_view api_key, std::optional<std::size_t> body_length);

}  // namespace kelvo
