/*
 * Builds the head that the plain-HTTP client writes to a model server, with the Host value and the
 * API key cleaned for sending.
 */
#include "http/request_head.h"

#include "product.h"
#include "text/utf8.h"

namespace kelvo {

std::string clean_api_key(std::string_view api_key) {
    std::string kept;
    kept.reserve(api_key.size());
    for (std::size_t pos = 0; pos < api_key.size();) {
        // Same per-code-point cleaning as general_header_part: a key pasted as "abc\n" is sent as
        // "abc".
        const char32_t cp = decode_utf8(api_key, pos);
        if (!is_control_character(cp)) append_utf8(kept, cp);
    }
    return std::string(trim_white_space(kept));
}

std::string host_header_value(const ServerAddress& address) {
    // Host "::1" on port 8080 gives "[::1]:8080"; host "h" on port 80 gives just "h".
    std::string value = address.host.find(':') != std::string::npos ? "[" + address.host + "]" : address.host;
    if (address.port != 80) {
        value += ':';
        value += std::to_string(address.port);
    }
    return value;
}

std::string request_head(std::string_view method, const ServerAddress& address, std::string_view api_path,
                         std::string_view api_key, std::optional<std::size_t> body_length) {
    std::string head;
    head.reserve(256);
    // The address's path and api_path are joined with nothing between them.
    head.append(method).append(" ").append(address.path).append(api_path).append(" HTTP/1.1\r\n");
    head.append("Host: ").append(host_header_value(address)).append("\r\n");
    head.append("User-Agent: kelvo/").append(kLongVersion).append("\r\n");
    head.append("Accept: */*\r\n");
    head.append("Connection: close\r\n");
    const std::string key = clean_api_key(api_key);
    // An empty key, or one that cleans to nothing, sends no Authorization header.
    if (!key.empty()) head.append("Authorization: Bearer ").append(key).append("\r\n");
    if (body_length) {
        head.append("Content-Type: application/json\r\n");
        head.append("Content-Length: ").append(std::to_string(*body_length)).append("\r\n");
    }
    head.append("\r\n");
    return head;
}

}  // namespace kelvo
