// A model server on 127.0.0.1 for the picture tests, in either dialect: it takes the pictures
// out of each chat request (OpenAI-compatible content parts with data URIs, or Ollama's
// "images"), decodes them, compares them with the bytes it expects, and says in its answer how
// many came and how many were the expected bytes. One kind of it refuses pictures as a model
// that cannot see does.
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "json/json.h"
#include "text/base64.h"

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
    PictureModelServer(Kind kind, std::vector<std::string> expected) : kind_(kind), expected_(std::move(expected)) {
        listener_ = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        const int yes = 1;
        ::setsockopt(listener_, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
        ::bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address);
        ::listen(listener_, 16);
        socklen_t size = sizeof address;
        ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &size);
        port_ = ntohs(address.sin_port);
        thread_ = std::thread([this] { serve(); });
    }
    ~PictureModelServer() {
        stopping_ = true;
        thread_.join();
        ::close(listener_);
    }
    PictureModelServer(const PictureModelServer&) = delete;
    PictureModelServer& operator=(const PictureModelServer&) = delete;

    std::string url() const { return "http://127.0.0.1:" + std::to_string(port_); }

    std::vector<ReceivedChat> chats() {
        std::lock_guard lock(mutex_);
        return chats_;
    }

    // The answer's text for what came: "Pictures: 2 received, 2 as expected."
    static std::string answer_text(std::size_t received, std::size_t matching) {
        return "Pictures: " + std::to_string(received) + " received, " + std::to_string(matching) + " as expected.";
    }

private:
    void serve() {
        while (!stopping_) {
            pollfd ready{listener_, POLLIN, 0};
            if (::poll(&ready, 1, 50) <= 0) continue;
            const int connection = ::accept(listener_, nullptr, nullptr);
            if (connection < 0) continue;
            answer(connection, read_request(connection));
            ::close(connection);
        }
    }

    static std::string read_request(int connection) {
        std::string request;
        char buffer[65536];
        while (true) {
            const std::size_t head_end = request.find("\r\n\r\n");
            if (head_end != std::string::npos) {
                const std::size_t length_at = request.find("Content-Length: ");
                const std::size_t length =
                    length_at == std::string::npos || length_at > head_end ? 0 : std::stoul(request.substr(length_at + 16));
                if (request.size() >= head_end + 4 + length) return request;
            }
            pollfd ready{connection, POLLIN, 0};
            if (::poll(&ready, 1, 5000) <= 0) return request;
            const ssize_t got = ::read(connection, buffer, sizeof buffer);
            if (got <= 0) return request;
            request.append(buffer, static_cast<std::size_t>(got));
        }
    }

    static void send_all(int connection, const std::string& bytes) {
        std::size_t sent = 0;
        while (sent < bytes.size()) {
            const ssize_t wrote = ::write(connection, bytes.data() + sent, bytes.size() - sent);
            if (wrote <= 0) return;
            sent += static_cast<std::size_t>(wrote);
        }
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
    int listener_ = -1;
    std::uint16_t port_ = 0;
    std::atomic<bool> stopping_{false};
    std::thread thread_;
    std::mutex mutex_;
    std::vector<ReceivedChat> chats_;
};

}  // namespace kelvo::testing
