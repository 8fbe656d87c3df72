// A server's address as a person typed it, read into the parts a request needs.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "result.h"

namespace kelvo {

struct ServerAddress {
    std::string host;       // never empty; IPv6 literals without their brackets
    std::string path;       // prefix put before every API path: "" or starting with '/'
    std::string authority;  // host and port exactly as written, brackets included
    std::uint16_t port = 80;
    bool https = false;

    bool operator==(const ServerAddress&) const = default;
};

// Reads a server's url. Lenient about what people paste (no scheme, trailing slashes, the
// API's own "/v1" or "/api" at the end); every refusal is a finished message for the user.
// Server validation and every request use this same parse so that the two always agree.
Result<ServerAddress> parse_server_address(std::string_view url);

}  // namespace kelvo
