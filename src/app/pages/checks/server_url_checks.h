// What a server's address says about how safely it is reached: certificate checks switched off,
// and API keys sent over plain http to another computer.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "app/pages/checks/check_item.h"
#include "store/data_file.h"

namespace kelvo {

// A server url taken apart just far enough for these checks: no validation, nothing resolved.
struct UrlScheme {
    std::string scheme;  // as written; "http" when the url has no "://"
    std::string host;    // as written, without brackets around an IPv6 address
};

UrlScheme split_server_url(std::string_view url);

// localhost, anything under .localhost, 127.x.x.x and ::1 (brackets and ASCII case ignored).
bool is_local_host(std::string_view host);

struct ServerUrlFindings {
    std::vector<CheckItem> items;  // in server order
    bool has_https = false;        // some server is reached through curl
};

ServerUrlFindings check_server_urls(const std::vector<Server>& servers);

}  // namespace kelvo
