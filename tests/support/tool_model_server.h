// A model server on 127.0.0.1 for the tool tests: it asks for a call of server-everything's echo
// tool until a request carries a tool's result, in either dialect, streamed or whole.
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

namespace kelvo::testing {

// What the model server answers to a chat request.
enum class ModelScript {
    CallOnceStreamed,  // OpenAI-compatible, streamed: asks for echo, then answers with the result
    CallOnceWhole,     // Ollama, whole: the same
    CallForever,       // asks for echo whatever it is sent
    RefuseTools,       // 400: the model does not support tools
};

// Tells a first request from the one that carries the tool's result by its
// body, so the order of connections does not matter.
class ToolModelServer {
public:
    explicit ToolModelServer(ModelScript script) : script_(script) {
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
    ~ToolModelServer() {
        stopping_ = true;
        thread_.join();
        ::close(listener_);
    }

    std::string url() const { return "http://127.0.0.1:" + std::to_string(port_); }
    // The bodies of the chat requests, in order.
    std::vector<std::string> chats() {
        std::lock_guard lock(mutex_);
        return chats_;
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

    void answer(int connection, const std::string& request) {
        if (request.starts_with("GET ")) {
            const std::string models = script_ == ModelScript::CallOnceWhole
                                           ? R"({"models":[{"name":"m"}]})"
                                           : R"({"object":"list","data":[{"id":"m","object":"model"}]})";
            send_all(connection, "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nContent-Length: " +
                                     std::to_string(models.size()) + "\r\n\r\n" + models);
            return;
        }
        const std::string body = request.substr(request.find("\r\n\r\n") + 4);
        {
            std::lock_guard lock(mutex_);
            chats_.push_back(body);
        }
        const bool has_result = body.find(R"("role":"tool")") != std::string::npos;
        switch (script_) {
            case ModelScript::CallOnceStreamed: {
                std::string events;
                if (has_result) {
                    events = "data: {\"choices\":[{\"index\":0,\"delta\":{\"content\":\"The tool said so.\"},"
                             "\"finish_reason\":null}]}\n\ndata: {\"choices\":[{\"index\":0,\"delta\":{},"
                             "\"finish_reason\":\"stop\"}]}\n\ndata: [DONE]\n\n";
                } else {
                    events =
                        "data: {\"choices\":[{\"index\":0,\"delta\":{\"content\":\"Let me check.\"},\"finish_reason\":null}]}\n\n"
                        "data: {\"choices\":[{\"index\":0,\"delta\":{\"tool_calls\":[{\"index\":0,\"id\":\"call_1\","
                        "\"type\":\"function\",\"function\":{\"name\":\"everything__echo\",\"arguments\":\"\"}}]},"
                        "\"finish_reason\":null}]}\n\n"
                        "data: {\"choices\":[{\"index\":0,\"delta\":{\"tool_calls\":[{\"index\":0,\"function\":"
                        "{\"arguments\":\"{\\\"message\\\": \"}}]},\"finish_reason\":null}]}\n\n"
                        "data: {\"choices\":[{\"index\":0,\"delta\":{\"tool_calls\":[{\"index\":0,\"function\":"
                        "{\"arguments\":\"\\\"hi\\\"}\"}}]},\"finish_reason\":null}]}\n\n"
                        "data: {\"choices\":[{\"index\":0,\"delta\":{},\"finish_reason\":\"tool_calls\"}]}\n\n"
                        "data: [DONE]\n\n";
                }
                send_all(connection, "HTTP/1.1 200 OK\r\nContent-Type: text/event-stream\r\n\r\n" + events);
                return;
            }
            case ModelScript::CallOnceWhole: {
                const std::string reply =
                    has_result ? R"({"model":"m","message":{"role":"assistant","content":"The tool said so."},"done":true})"
                               : R"({"model":"m","message":{"role":"assistant","content":"","tool_calls":[{"function":)"
                                 R"({"name":"everything__echo","arguments":{"message":"hi"}}}]},"done":true})";
                send_all(connection, "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nContent-Length: " +
                                         std::to_string(reply.size()) + "\r\n\r\n" + reply);
                return;
            }
            case ModelScript::CallForever: {
                const std::string reply =
                    R"({"choices":[{"index":0,"message":{"role":"assistant","content":null,"tool_calls":[{"id":"c",)"
                    R"("type":"function","function":{"name":"everything__echo","arguments":"{\"message\":\"again\"}"}}]},)"
                    R"("finish_reason":"tool_calls"}]})";
                send_all(connection, "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nContent-Length: " +
                                         std::to_string(reply.size()) + "\r\n\r\n" + reply);
                return;
            }
            case ModelScript::RefuseTools: {
                const std::string reply = R"({"error":"library/gemma:2b does not support tools"})";
                send_all(connection, "HTTP/1.1 400 Bad Request\r\nContent-Type: application/json\r\nContent-Length: " +
                                         std::to_string(reply.size()) + "\r\n\r\n" + reply);
                return;
            }
        }
    }

    ModelScript script_;
    int listener_ = -1;
    std::uint16_t port_ = 0;
    std::atomic<bool> stopping_{false};
    std::thread thread_;
    std::mutex mutex_;
    std::vector<std::string> chats_;
};

}  // namespace kelvo::testing
