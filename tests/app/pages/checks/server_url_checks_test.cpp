// How a server's address is judged: certificate checks off, keys over plain http.
#include <gtest/gtest.h>

#include "app/pages/checks/server_url_checks.h"

namespace kelvo {
namespace {

// An empty key means the server has no key, which turns off the plain-http warning.
Server server(std::string name, std::string url, std::string key = "", bool verify_tls = true) {
    Server s;
    s.id = name;
    s.name = std::move(name);
    s.url = std::move(url);
    s.api_key = std::move(key);
    s.verify_tls = verify_tls;
    return s;
}

// Surrounding spaces are trimmed, scheme and host keep the case they were written in, a missing
// scheme counts as http, brackets around an IPv6 host are dropped, and the host stops before the
// port or path.
TEST(ServerUrlChecks, SchemeAndHostAsWritten) {
    struct Case {
        std::string url;
        std::string scheme;
        std::string host;
    };
    const std::vector<Case> cases = {
        {"http://10.0.0.5:11434/v1", "http", "10.0.0.5"},
        {"  HTTPS://Example.com/api ", "HTTPS", "Example.com"},
        {"192.168.1.20:8080", "http", "192.168.1.20"},  // no scheme counts as http
        {"http://[::1]:8080/", "http", "::1"},
        {"http://[fe80::1", "http", "fe80::1"},         // an unclosed bracket runs to the end
        {"http://host", "http", "host"},
        {"ftp://files.example", "ftp", "files.example"},
        {"", "http", ""},
    };
    for (const Case& c : cases) {
        const UrlScheme parts = split_server_url(c.url);
        EXPECT_EQ(parts.scheme, c.scheme) << c.url;
        EXPECT_EQ(parts.host, c.host) << c.url;
    }
}

// A name counts as local when it is "localhost" in any case, ends in ".localhost", is any
// 127.x.x.x address, or is ::1 with or without brackets; names that only contain "localhost" do
// not count.
TEST(ServerUrlChecks, LocalHosts) {
    struct Case {
        std::string host;
        bool local;
    };
    const std::vector<Case> cases = {
        {"localhost", true},      {"LOCALHOST", true},   {"LocalHost", true},  {"127.0.0.1", true},
        {"127.5.6.7", true},      {"::1", true},         {"[::1]", true},      {"app.localhost", true},
        {"10.0.0.5", false},      {"192.168.1.20", false}, {"172.16.0.1", false}, {"localhost.example", false},
        {"128.0.0.1", false},     {"::2", false},        {"", false},          {"mylocalhost", false},
    };
    for (const Case& c : cases) EXPECT_EQ(is_local_host(c.host), c.local) << c.host;
}

// The warning needs all three: http written or implied, a host that is not local, and a non-empty
// key.
TEST(ServerUrlChecks, KeysOverPlainHttpToAnotherComputer) {
    struct Case {
        Server server;
        bool warned;
    };
    const std::vector<Case> cases = {
        {server("Lab", "http://192.168.1.20:8080", "sk-1"), true},
        {server("Lab", "192.168.1.20:8080", "sk-1"), true},  // a bare host and port is http
        {server("Lab", "http://LOCALHOST:11434", "sk-1"), false},
        {server("Lab", "http://127.0.0.2:11434", "sk-1"), false},
        {server("Lab", "http://[::1]:11434", "sk-1"), false},
        {server("Lab", "http://192.168.1.20:8080"), false},  // no key, nothing to leak
        {server("Lab", "https://192.168.1.20", "sk-1"), false},
    };
    for (const Case& c : cases) {
        const ServerUrlFindings findings = check_server_urls({c.server});
        // ASSERT stops the test before items[0] could be read when no item was made.
        ASSERT_EQ(findings.items.size(), c.warned ? 1u : 0u) << c.server.url;
        if (c.warned) {
            const CheckItem& item = findings.items[0];
            EXPECT_EQ(item.title, "Lab: the key is sent without encryption");
            // The detail names the host alone, without its port.
            EXPECT_EQ(item.detail, "192.168.1.20 is reached over plain http, so the API key and your chats cross the "
                                   "network readable by others. Use https.");
            EXPECT_EQ(item.kind, CheckKind::Warn);
            EXPECT_EQ(item.target, Page::Servers);
        }
    }
}

// Turning certificate checks off is warned about even on localhost, while an https server with
// checks on gives no item even with a key; has_https still notices the upper-case scheme.
TEST(ServerUrlChecks, CertificateChecksOffAndHttpsInUse) {
    const ServerUrlFindings findings = check_server_urls({
        server("Plain", "http://localhost:11434"),
        server("Test box", "https://localhost:8443", "", false),  // local or not, it is said
        server("Cloud", "HTTPS://api.example.com", "sk-2", true),
    });
    EXPECT_TRUE(findings.has_https);
    ASSERT_EQ(findings.items.size(), 1u);
    EXPECT_EQ(findings.items[0].title, "Test box: the server's certificate is not checked");
    EXPECT_EQ(findings.items[0].detail,
              "Anyone between you and the server could read your chats. Turn \"Check certificate\" on unless this is "
              "a test server.");
    EXPECT_EQ(findings.items[0].target, Page::Servers);

    EXPECT_FALSE(check_server_urls({server("Plain", "http://localhost:11434")}).has_https);
}

}  // namespace
}  // namespace kelvo
