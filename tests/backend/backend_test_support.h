// Shared pieces of the tests that run the HTTP backend against loopback servers playing back
// what real model servers send.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "backend/backend.h"
#include "backend/http_backend.h"
#include "http/http_test_support.h"
#include "support/script_server.h"

namespace kelvo::testing {

inline Server server_for(const std::string& url, ApiKind api, std::string api_key = "") {
    Server server;
    server.id = "test";
    server.name = "Test";
    server.url = url;
    server.api = api;
    server.api_key = std::move(api_key);
    return server;
}

inline const std::vector<ChatMessage> kQuestion = {{"system", "You are a helpful assistant."},
                                                   {"user", "Who are you?"}};

// What one send_chat gave: every piece in order, and the result.
struct ChatRun {
    std::vector<std::string> pieces;
    bool ok = false;
    RequestError failure;

    std::string text() const {
        std::string joined;
        for (const std::string& piece : pieces) joined += piece;
        return joined;
    }
    // "ok" or the failure's message.
    std::string outcome() const { return ok ? "ok" : failure.message; }
};

struct ChatSetup {
    ApiKind api = ApiKind::OpenAI;
    bool stream = true;
    std::uint32_t timeout = 30;
    std::uint32_t max_tokens = 0;
    std::string model = "test-model";
    bool verify_tls = true;
    std::shared_ptr<CancelHandle> cancel = std::make_shared<CancelHandle>();
    // Called after each piece is recorded, on the thread that runs send_chat.
    std::function<void(const std::string&)> on_piece;
};

inline ChatRun chat_with(const std::string& url, const ChatSetup& setup = {}) {
    RequestOptions options;
    options.stream = setup.stream;
    options.timeout = setup.timeout;
    options.max_tokens = setup.max_tokens;
    ChatRun run;
    const HttpBackend backend;
    Server server = server_for(url, setup.api);
    server.verify_tls = setup.verify_tls;
    auto result = backend.send_chat(server, setup.model, kQuestion, options, setup.cancel,
                                    [&](std::string_view piece) {
                                        run.pieces.emplace_back(piece);
                                        if (setup.on_piece) setup.on_piece(run.pieces.back());
                                    });
    run.ok = result.ok();
    if (!run.ok) run.failure = result.failure();
    return run;
}

inline ChatRun chat_with(const ScriptServer& server, const ChatSetup& setup = {}) {
    return chat_with(server.url(), setup);
}

inline Result<ModelList, RequestError> models_of(const ScriptServer& server, ApiKind api,
                                                 std::uint32_t timeout = 30) {
    return HttpBackend().list_models(server_for(server.url(), api), timeout);
}

// Chunked transfer coding of bytes cut every `every` bytes, ending with the last chunk: chunks
// split lines, and UTF-8 characters, wherever the cut falls.
inline std::string chunked_every(const std::string& bytes, std::size_t every) {
    std::vector<std::string> pieces;
    for (std::size_t at = 0; at < bytes.size(); at += every) pieces.push_back(bytes.substr(at, every));
    return chunked(pieces) + "0\r\n\r\n";
}

inline std::string content_length_response(const std::string& status_line, const std::string& content_type,
                                           const std::string& body) {
    return status_line + "\r\nContent-Type: " + content_type + "\r\nContent-Length: " + std::to_string(body.size()) +
           "\r\n\r\n" + body;
}

}  // namespace kelvo::testing
