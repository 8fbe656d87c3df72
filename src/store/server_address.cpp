#include "store/server_address.h"
#include "text/ascii.h"

#include <optional>

#include "text/number_text.h"
#include "text/utf8.h"

namespace kelvo {
namespace {

constexpr std::string_view kSchemeMark = "://";

// True for text ending in '/' or ':', where a suffix would follow a bare separator rather than a
// host or path segment.
bool ends_with_separator(std::string_view text) {
    return !text.empty() && (text.back() == '/' || text.back() == ':');
}

// People paste the API's own path after the server's; the request adds it again, so one
// "/v1" or "/api" at the very end is dropped, but only when it follows a real host or path.
bool drop_suffix(std::string& text, std::string_view suffix) {
    if (!text.ends_with(suffix)) return false;
    const std::string_view before = std::string_view(text).substr(0, text.size() - suffix.size());
    if (before.empty() || ends_with_separator(before)) return false;
    if (before.find(kSchemeMark) == std::string_view::npos || before.ends_with(kSchemeMark)) return false;
    text.resize(before.size());
    return true;
}

}  // namespace

Result<ServerAddress> parse_server_address(std::string_view url) {
    std::string_view trimmed = trim_white_space(url);
    while (trimmed.ends_with('/')) trimmed.remove_suffix(1);
    if (trimmed.empty()) {
        return fail("This server has no address. Open the Servers page (3), press e and set one.");
    }

    std::string text(trimmed);
    if (text.find(kSchemeMark) == std::string::npos) text.insert(0, "http://");
    if (!drop_suffix(text, "/v1")) drop_suffix(text, "/api");

    ServerAddress address;
    const std::size_t mark = text.find(kSchemeMark);
    const std::string scheme = ascii_lower(std::string_view(text).substr(0, mark));
    if (scheme == "https") {
        address.https = true;
    } else if (scheme != "http") {
        return fail("Unsupported address scheme '" + scheme + "'. Use http:// or https://.");
    }

    const std::string_view rest = std::string_view(text).substr(mark + kSchemeMark.size());
    const std::size_t slash = rest.find('/');
    const std::string_view authority = rest.substr(0, slash);
    if (slash != std::string_view::npos) address.path = std::string(rest.substr(slash));
    // An '@' means a user name in the authority, which is refused outright.
    if (authority.empty() || authority.find('@') != std::string_view::npos) {
        return fail("Invalid server address (expected host:port, without a user name).");
    }
    address.authority = std::string(authority);
    // The scheme's default port, replaced below only when a port is written.
    address.port = address.https ? 443 : 80;

    std::string_view host = authority;
    std::optional<std::string_view> port_text;
    // Bracketed IPv6: "[::1]:8080" gives host "::1" and port 8080; a port is read only when ':'
    // follows ']' directly.
    if (authority.starts_with('[')) {
        const std::size_t close = authority.find(']');
        if (close == std::string_view::npos) return fail("Invalid IPv6 address.");
        host = authority.substr(1, close - 1);
        const std::string_view after = authority.substr(close + 1);
        if (after.starts_with(':')) port_text = after.substr(1);
    } else if (const std::size_t colon = authority.rfind(':'); colon != std::string_view::npos) {
        host = authority.substr(0, colon);
        port_text = authority.substr(colon + 1);
    }
    if (port_text) {
        const std::optional<std::uint16_t> port = parse_u16_decimal(*port_text);
        if (!port) return fail("Invalid port in the server address.");
        address.port = *port;
    }
    // Addresses such as ":8080" or "[]" leave the host empty and are refused.
    if (host.empty()) return fail("The server address has no host name.");
    address.host = std::string(host);
    return address;
}

}  // namespace kelvo
