// A model server on 127.0.0.1 for the picture tests, in either dialect: it takes the pictures
// out of each chat request (OpenAI-compatible content parts with data URIs, or Ollama's
// "images"), decodes them, compares them with the bytes it expects, and says in its answer how
// many came and how many were the expected bytes. One kind of it refuses pictures as a model
// that cannot see does.
#pragma once

#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

#include "json/json.h"
#include "text/base64.h"

#include "support/request_answering_server.h"

namespace kelvo::testing {

// What one chat request carried.
struct ReceivedChat {
    std::string body;
    std::vector<std::string> pictures;  // decoded, in order
    std::vector<std::string> types;     // the data URIs' media types (OpenAI-compatible only)
    bool well_formed = true;            // every picture was valid Base64 in the dialect's place
};

class PictureModelServer {
public:
    enum class Kind { Sees, RefusesPictures };

    // `expected`: the bytes of the pictures the chat should carry, in order.
    PictureModelServer(Kind kind, std::vector<std::string> expected) : kind_(kind), expected_(std::move(expected)) {}
    PictureModelServer(const PictureModelServer&) = delete;
    PictureModelServer& operator=(const PictureModelServer&) = delete;

    std::string url() const { return server_.url(); }

    std::vector<ReceivedChat> chats() {
        std::lock_guard lock(mutex_);
        return chats_;
    }

    // The answer's text for what came: "Pictures: 2 received, 2 as expected."
    static std::string answer_text(std::size_t received, std::size_t matching) {
        return "Pictures: " + std::to_string(received) + " received, " + std::to_string(matching) + " as expected.";
    }

private:
    static void send_all(int connection, const std::string& bytes) {
        RequestAnsweringServer::send_all(connection, bytes);
    }

    static void send_json(int connection, const std::string& status, const std::string& body) {
        send_all(connection, "HTTP/1.1 " + status + "\r\nContent-Type: application/json\r\nContent-Length: " +
                                 std::to_string(body.size()) + "\r\n\r\n" + body);
    }

    static void take_picture(const std::string& base64, ReceivedChat& chat) {
        std::optional<std::string> bytes = base64_decode(base64);
        if (!bytes) {
            chat.well_formed = false;
            return;
        }
        chat.pictures.push_back(std::move(*bytes));
    }

    static ReceivedChat read_chat_request(const std::string& body, bool ollama) {
        ReceivedChat chat;
        chat.body = body;
        JsonParseResult parsed = parse(body);
        const JsonValue* messages = parsed ? get(*parsed, "messages") : nullptr;
        if (messages == nullptr || !messages->is_array()) {
            chat.well_formed = false;
            return chat;
        }
        for (const JsonValue& message : messages->as_array()) {
            if (ollama) {
                const JsonValue* images = get(message, "images");
                if (images == nullptr) continue;
                for (const JsonValue& image : images->as_array()) take_picture(image.as_string(), chat);
                continue;
            }
            const JsonValue* content = get(message, "content");
            if (content == nullptr || !content->is_array()) continue;
            for (const JsonValue& part : content->as_array()) {
                if (get(part, "type")->as_string() != "image_url") continue;
                const std::string& url = get(*get(part, "image_url"), "url")->as_string();
                const std::size_t comma = url.find(";base64,");
                if (!url.starts_with("data:") || comma == std::string::npos) {
                    chat.well_formed = false;
                    continue;
                }
                chat.types.push_back(url.substr(5, comma - 5));
                take_picture(url.substr(comma + 8), chat);
            }
        }
        return chat;
    }

    void answer(int connection, const std::string& request) {
        const bool ollama = request.find("/api/") != std::string::npos && request.find("/api/") < request.find("\r\n");
        if (request.starts_with("GET ")) {
            send_json(connection, "200 OK",
                      ollama ? R"({"models":[{"name":"m"}]})" : R"({"object":"list","data":[{"id":"m","object":"model"}]})");
            return;
        }
        const std::size_t head_end = request.find("\r\n\r\n");
        ReceivedChat chat = read_chat_request(head_end == std::string::npos ? "" : request.substr(head_end + 4), ollama);
        std::size_t matching = 0;
        for (std::size_t i = 0; i < chat.pictures.size() && i < expected_.size(); ++i) {
            if (chat.pictures[i] == expected_[i]) ++matching;
        }
        const std::size_t received = chat.pictures.size();
        const bool streamed = chat.body.find("\"stream\":true") != std::string::npos;
        {
            std::lock_guard lock(mutex_);
            chats_.push_back(std::move(chat));
        }
        if (kind_ == Kind::RefusesPictures && received > 0) {
            send_json(connection, "400 Bad Request",
                      ollama ? R"({"error":"registry.ollama.ai/library/llama3.2:latest does not support vision"})"
                             : R"({"error":{"message":"This model does not accept image inputs.","type":"invalid_request_error"}})");
            return;
        }
        const std::string text = answer_text(received, matching);
        if (ollama) {
            const std::string line =
                R"({"model":"m","message":{"role":"assistant","content":")" + text + R"("},"done":true})" + "\n";
            send_all(connection, "HTTP/1.1 200 OK\r\nContent-Type: application/x-ndjson\r\nContent-Length: " +
                                     std::to_string(line.size()) + "\r\n\r\n" + line);
        } else if (streamed) {
            const std::string events = R"(data: {"choices":[{"index":0,"delta":{"content":")" + text +
                                       R"("},"finish_reason":"stop"}]})" + "\n\ndata: [DONE]\n\n";
            send_all(connection, "HTTP/1.1 200 OK\r\nContent-Type: text/event-stream\r\nContent-Length: " +
                                     std::to_string(events.size()) + "\r\n\r\n" + events);
        } else {
            send_json(connection, "200 OK",
                      R"({"choices":[{"index":0,"message":{"role":"assistant","content":")" + text +
                          R"("},"finish_reason":"stop"}]})");
        }
    }

    Kind kind_;
    std::vector<std::string> expected_;
    std::mutex mutex_;
    std::vector<ReceivedChat> chats_;
    // Last, so that it stops before the members its answers use go.
    RequestAnsweringServer server_{[this](int connection, const std::string& request) { answer(connection, request); }};
};

}  // namespace kelvo::testing
