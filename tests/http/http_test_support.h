// Shared pieces of the tests that talk to a loopback server.
#pragma once

#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "http/send_request.h"
#include "support/script_server.h"

namespace kelvo::testing {

// Only the url and key vary; the id and name are fixed, and an omitted key is left empty.
inline Server server_at(const std::string& url, std::string api_key = "") {
    Server server;
    server.id = "test";
    server.name = "Test";
    server.url = url;
    server.api_key = std::move(api_key);
    return server;
}

// The defaults describe a POST of "{}" with a 30 timeout; tests change only the fields they check.
// Each setup makes its own cancel handle.
struct RequestSetup {
    std::string method = "POST";
    std::string api_path = "/v1/chat/completions";
    // Setting this to nullopt sends no body at all, as a GET does.
    std::optional<std::string> body = std::string("{}");
    std::uint32_t timeout = 30;
    std::shared_ptr<CancelHandle> cancel = std::make_shared<CancelHandle>();
    std::string api_key = "";
};

inline Result<HttpResponse, RequestError> request_to(const std::string& url, const RequestSetup& setup = {}) {
    const Server server = server_at(url, setup.api_key);
    auto address = parse_server_address(url);
    // A url the parser refuses becomes a failed result before any connection is tried, with no
    // second value in the error.
    if (!address) return RequestError{"bad test address: " + address.error(), std::nullopt};
    // The view points into setup.body, so it stays valid only while setup lives; here that is the
    // whole send_request call.
    const std::optional<std::string_view> body =
        setup.body ? std::optional<std::string_view>(*setup.body) : std::nullopt;
    return send_request(server, *address, setup.method, setup.api_path, body, setup.timeout, setup.cancel);
}

inline Result<HttpResponse, RequestError> request_to(const ScriptServer& server, const RequestSetup& setup = {}) {
    return request_to(server.url(), setup);
}

// The rest of a body; a failure is appended as "error: {message}".
inline std::string read_rest(ResponseBody& body) {
    std::string out;
    char buffer[4096];
    // The cap turns a body that never ends into "error: endless body" instead of a hanging test,
    // and keeps what was already read.
    for (int reads = 0; reads < 1'000'000; ++reads) {
        auto got = body.read(buffer, sizeof buffer);
        if (!got) return out + "error: " + got.error();
        if (*got == 0) return out;
        out.append(buffer, *got);
    }
    return out + "error: endless body";
}

// The message of a failed request, or "succeeded".
inline std::string failure_of(const Result<HttpResponse, RequestError>& result) {
    return result.ok() ? "succeeded" : result.error();
}

// Chunked transfer coding of pieces, one chunk each.
inline std::string chunked(const std::vector<std::string>& pieces) {
    std::string wire;
    char size[32];
    for (const std::string& piece : pieces) {
        // Sizes are written as lowercase hex, so a 140-byte piece becomes "8c\r\n", its bytes,
        // then "\r\n". No last chunk is added; callers append "0\r\n\r\n". An empty piece would
        // itself be a zero-size chunk.
        std::snprintf(size, sizeof size, "%zx", piece.size());
        wire += std::string(size) + "\r\n" + piece + "\r\n";
    }
    return wire;
}

}  // namespace kelvo::testing
