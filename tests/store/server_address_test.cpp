#include <gtest/gtest.h>

#include "store/server_address.h"

namespace kelvo {
namespace {

const std::string kNoAddress = "This server has no address. Open the Servers page (3), press e and set one.";
const std::string kUserName = "Invalid server address (expected host:port, without a user name).";
const std::string kBadIpv6 = "Invalid IPv6 address.";
const std::string kBadPort = "Invalid port in the server address.";
const std::string kNoHost = "The server address has no host name.";

struct AddressCase {
    std::string url;
    ServerAddress expected;  // compared when message is empty
    std::string message = "";
};

ServerAddress http(std::string host, std::string authority, std::uint16_t port = 80, std::string path = "") {
    return {std::move(host), std::move(path), std::move(authority), port, false};
}

ServerAddress https(std::string host, std::string authority, std::uint16_t port = 443, std::string path = "") {
    return {std::move(host), std::move(path), std::move(authority), port, true};
}

ServerAddress refused() { return {}; }

TEST(ServerAddress, ParsesOrRefusesEachAddress) {
    const std::vector<AddressCase> cases = {
        // What people type: no scheme, stray slashes and white space, upper case.
        {"ollama-box:11434", http("ollama-box", "ollama-box:11434", 11434)},
        {"  http://host:8080/  \t", http("host", "host:8080", 8080)},
        {"\u00a0http://host\u3000", http("host", "host")},
        {"HTTP://EXAMPLE.COM:80", http("EXAMPLE.COM", "EXAMPLE.COM:80", 80)},
        {"HtTpS://Host", https("Host", "Host")},
        {"https://host:8443/base", https("host", "host:8443", 8443, "/base")},
        {"https://host/a/b//", https("host", "host", 443, "/a/b")},
        {"v1", http("v1", "v1")},

        // One API suffix is dropped, only after a real host or path.
        {"https://api.example.com/v1/", https("api.example.com", "api.example.com")},
        {"http://host/v1/v1", http("host", "host", 80, "/v1")},
        {"http://host:11434/api", http("host", "host:11434", 11434)},
        {"http://host:11434/api///", http("host", "host:11434", 11434)},
        {"http://host/proxy/v1", http("host", "host", 80, "/proxy")},
        {"http://host/proxy/api/v1", http("host", "host", 80, "/proxy/api")},
        {"http://host/v1/api", http("host", "host", 80, "/v1")},
        {"http://host/xv1", http("host", "host", 80, "/xv1")},
        {"http://host/API", http("host", "host", 80, "/API")},
        {"host:9000/v1", http("host", "host:9000", 9000)},
        {"http:///v1", refused(), kUserName},  // nothing but the scheme before it: kept
        {"http://host:/v1", refused(), kBadPort},  // kept after ':', leaving an empty port
        {"http://host//v1", http("host", "host", 80, "//v1")},  // kept after '/'

        // Schemes.
        {"FTP://host", refused(), "Unsupported address scheme 'ftp'. Use http:// or https://."},
        {"ftp://host/v1", refused(), "Unsupported address scheme 'ftp'. Use http:// or https://."},
        {"://host", refused(), "Unsupported address scheme ''. Use http:// or https://."},
        {"http:/host", refused(), kBadPort},  // no "://": read as http://http:/host

        // IPv6 literals.
        {"http://[::1]:8080/x", http("::1", "[::1]:8080", 8080, "/x")},
        {"https://[fe80::1]", https("fe80::1", "[fe80::1]")},
        {"[::1]:11434", http("::1", "[::1]:11434", 11434)},
        {"http://[::1]x", http("::1", "[::1]x")},
        {"http://[::1]x:9", http("::1", "[::1]x:9")},
        {"http://[::1", refused(), kBadIpv6},
        {"http://[::1:80/path]", refused(), kBadIpv6},  // the ']' is in the path
        {"http://[]:80", refused(), kNoHost},
        {"http://[::1]:", refused(), kBadPort},
        {"http://fe80::1:8080", http("fe80::1", "fe80::1:8080", 8080)},  // last group is the port

        // Ports.
        {"http://host:+80", http("host", "host:+80", 80)},
        {"http://host:0", http("host", "host:0", 0)},
        {"http://host:00080", http("host", "host:00080", 80)},
        {"https://host:65535", https("host", "host:65535", 65535)},
        {"http://host:65536", refused(), kBadPort},
        {"http://host:99999", refused(), kBadPort},
        {"http://host:99999999999999999999", refused(), kBadPort},
        {"http://host:", refused(), kBadPort},
        {"http://host:+", refused(), kBadPort},
        {"http://host:++80", refused(), kBadPort},
        {"http://host:-1", refused(), kBadPort},
        {"http://host:8a", refused(), kBadPort},
        {"http://host: 80", refused(), kBadPort},
        {"http://", refused(), kBadPort},  // becomes http://http: with an empty port

        // Empty, user names, missing host.
        {"", refused(), kNoAddress},
        {"   ", refused(), kNoAddress},
        {"///", refused(), kNoAddress},
        {" / ", refused(), kNoAddress},
        {"http://user@host:80", refused(), kUserName},
        {"http://user:secret@host", refused(), kUserName},
        {"http://host@", refused(), kUserName},
        {"http:///path", refused(), kUserName},
        {"http://:80", refused(), kNoHost},
        {"http://:80/v1", refused(), kNoHost},
        {"http://:", refused(), kBadPort},
    };
    for (const AddressCase& c : cases) {
        SCOPED_TRACE("url: \"" + c.url + "\"");
        const Result<ServerAddress> parsed = parse_server_address(c.url);
        if (c.message.empty()) {
            ASSERT_TRUE(parsed.ok()) << parsed.error();
            EXPECT_EQ(parsed->host, c.expected.host);
            EXPECT_EQ(parsed->path, c.expected.path);
            EXPECT_EQ(parsed->authority, c.expected.authority);
            EXPECT_EQ(parsed->port, c.expected.port);
            EXPECT_EQ(parsed->https, c.expected.https);
        } else {
            ASSERT_FALSE(parsed.ok()) << "host " << parsed->host << ", path " << parsed->path;
            EXPECT_EQ(parsed.error(), c.message);
        }
    }
}

}  // namespace
}  // namespace kelvo
