/*
 * Turns each server's url into Checks items by its scheme and host. split_server_url pulls out the
 * scheme and host without validating anything, and is_local_host decides whether plain http stays
 * on this computer. check_server_urls combines the two for each server and also notes whether any
 * server uses https.
 */
#include "app/pages/checks/server_url_checks.h"

#include "text/ascii.h"
#include "text/utf8.h"

namespace kelvo {

UrlScheme split_server_url(std::string_view url) {
    const std::string_view trimmed = trim_white_space(url);
    UrlScheme parts{"http", ""};
    std::string_view rest = trimmed;
    if (const std::size_t separator = trimmed.find("://"); separator != std::string_view::npos) {
        parts.scheme = std::string(trimmed.substr(0, separator));
        rest = trimmed.substr(separator + 3);
    }
    const std::string_view authority = rest.substr(0, rest.find('/'));
    if (!authority.empty() && authority.front() == '[') {
        parts.host = std::string(authority.substr(1, authority.find(']') - 1));
    } else {
        parts.host = std::string(authority.substr(0, authority.find(':')));
    }
    return parts;
}

// Strips any number of brackets from either end, then compares the lower-cased text; 127 addresses
// match only by the "127." prefix.
bool is_local_host(std::string_view host) {
    while (!host.empty() && host.front() == '[') host.remove_prefix(1);
    while (!host.empty() && host.back() == ']') host.remove_suffix(1);
    const std::string lower = ascii_lower(host);
    return lower == "localhost" || lower == "::1" || lower.starts_with("127.") || lower.ends_with(".localhost");
}

ServerUrlFindings check_server_urls(const std::vector<Server>& servers) {
    ServerUrlFindings findings;
    for (const Server& server : servers) {
        const UrlScheme url = split_server_url(server.url);
        // The scheme is compared ignoring ASCII case, so "HTTPS" counts; every other scheme falls
        // into the plain-http branch.
        if (equals_ignoring_ascii_case(url.scheme, "https")) {
            findings.has_https = true;
            if (!server.verify_tls) {
                findings.items.push_back(
                    {server.name + ": the server's certificate is not checked",
                     "Anyone between you and the server could read your chats. Turn \"Check certificate\" on "
                     "unless this is a test server.",
                     CheckKind::Warn, Page::Servers});
            }
        } else if (!server.api_key.empty() && !is_local_host(url.host)) {
            // Reported only when a key is set and the host is not local; http without a key, or
            // http to localhost, adds nothing.
            findings.items.push_back(
                {server.name + ": the key is sent without encryption",
                 url.host + " is reached over plain http, so the API key and your chats cross the network "
                            "readable by others. Use https.",
                 CheckKind::Warn, Page::Servers});
        }
    }
    return findings;
}

}  // namespace kelvo
