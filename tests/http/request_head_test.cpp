/*
 * Checks the exact bytes of a request head, the Host header value, API-key cleaning and the
 * decimal and hex number readers. Each check compares against a literal expected string or value,
 * so any change in header order, spacing or accepted input shows up here. The cases are tables
 * walked in loops, and the failing input is streamed into the message.
 */
#include <gtest/gtest.h>

#include "text/number_text.h"
#include "http/request_head.h"

namespace kelvo {
namespace {

// The authority is set to the bare host without the port, and the path defaults to empty, so a
// test only gets a path prefix when it passes one.
ServerAddress address_of(std::string host, std::uint16_t port, std::string path = "") {
    ServerAddress address;
    address.host = std::move(host);
    address.port = port;
    address.path = std::move(path);
    address.authority = address.host;
    return address;
}

// The address path "/proxy" goes before the api path, the key loses its surrounding space and tab,
// and the last argument, 17, becomes the Content-Length. The headers come in a fixed order, with
// Authorization and the two body headers last.
TEST(RequestHead, PostWithKeyAndBody) {
    EXPECT_EQ(request_head("POST", address_of("gpu-box", 11434, "/proxy"), "/api/chat", " sk-abc\t", 17),
              "POST /proxy/api/chat HTTP/1.1\r\n"
              "Host: gpu-box:11434\r\n"
              "User-Agent: kelvo/0.1.1-alpha\r\n"
              "Accept: */*\r\n"
              "Connection: close\r\n"
              "Authorization: Bearer sk-abc\r\n"
              "Content-Type: application/json\r\n"
              "Content-Length: 17\r\n"
              "\r\n");
}

TEST(RequestHead, GetWithoutKeyOrBody) {
    // A key made only of spaces and control bytes cleans to empty, so no Authorization line is
    // written. With no body there is no Content-Type or Content-Length either, and port 80 is left
    // out of Host.
    EXPECT_EQ(request_head("GET", address_of("example.com", 80), "/v1/models", " \x01\x7f\r\n \xc2\x85", std::nullopt),
              "GET /v1/models HTTP/1.1\r\n"
              "Host: example.com\r\n"
              "User-Agent: kelvo/0.1.1-alpha\r\n"
              "Accept: */*\r\n"
              "Connection: close\r\n"
              "\r\n");
}

TEST(RequestHead, HostHeaderBracketsAddressesWithColonsAndLeavesOutPort80) {
    struct Case {
        ServerAddress address;
        std::string host;
    };
    const std::vector<Case> cases = {
        {address_of("example.com", 80), "example.com"},
        {address_of("example.com", 8080), "example.com:8080"},
        {address_of("127.0.0.1", 443), "127.0.0.1:443"},
        {address_of("::1", 8080), "[::1]:8080"},
        {address_of("fe80::1", 80), "[fe80::1]"},
        {address_of("host", 0), "host:0"},
    };
    // Only port 80 is dropped; 443 and even 0 are written out. A host containing a colon is put in
    // brackets, with or without a port.
    for (const Case& c : cases) EXPECT_EQ(host_header_value(c.address), c.host) << c.address.host;
}

TEST(RequestHead, CleansTheApiKey) {
    struct Case {
        std::string key;
        std::string cleaned;
    };
    const std::vector<Case> cases = {
        {"sk-plain", "sk-plain"},
        {"  sk-padded\n", "sk-padded"},
        {"sk-\x1b[31mred", "sk-[31mred"},
        {"sk-\xc2\x9b" "c1", "sk-c1"},  // U+009B, a C1 control
        {"sk-\x7f" "del", "sk-del"},
        {"\t\x01 \x02\r\n", ""},
        {"\xc2\xa0key\xe3\x80\x80", "key"},  // Unicode spaces around it
        {"inner space", "inner space"},
        {"k\xc3\xa9y", "k\xc3\xa9y"},
    };
    // Cleaning trims whitespace at both ends, including the multi-byte Unicode spaces, and drops
    // control characters anywhere in the key. It keeps inner spaces and non-control multi-byte
    // letters. For the escape case only the escape byte goes, so "[31m" stays.
    for (const Case& c : cases) EXPECT_EQ(clean_api_key(c.key), c.cleaned) << c.key;
}

TEST(NumberText, ReadsOnlyPlainDigitsThatFit) {
    EXPECT_EQ(parse_u16_decimal("+0"), 0);
    EXPECT_EQ(parse_u16_decimal("65535"), 65535);
    EXPECT_EQ(parse_u16_decimal("00080"), 80);
    // One leading plus is accepted and leading zeros are fine. An empty string, a bare or doubled
    // sign, a minus, surrounding spaces, a "0x" prefix or a value over 65535 gives nullopt.
    for (const char* bad : {"", "+", "65536", "99999999999999999999", "-1", " 1", "1 ", "0x10", "++1"}) {
        EXPECT_EQ(parse_u16_decimal(bad), std::nullopt) << bad;
    }
    // The 64-bit readers take exactly 2^64-1 and refuse one more. In hex that means 16 F digits
    // fit and a 17th digit overflows; hex digits may be of either case and may follow a plus.
    EXPECT_EQ(parse_u64_decimal("18446744073709551615"), 18446744073709551615ull);
    EXPECT_EQ(parse_u64_decimal("18446744073709551616"), std::nullopt);
    EXPECT_EQ(parse_u64_hex("+fF"), 255u);
    EXPECT_EQ(parse_u64_hex("FFFFFFFFFFFFFFFF"), 18446744073709551615ull);
    EXPECT_EQ(parse_u64_hex("1FFFFFFFFFFFFFFFF"), std::nullopt);
    EXPECT_EQ(parse_u64_hex("g"), std::nullopt);
}

}  // namespace
}  // namespace kelvo
