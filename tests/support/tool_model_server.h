// A model server on 127.0.0.1 for the tool tests: it asks for a call of server-everything's echo
// tool until a request carries a tool's result, in either dialect, streamed or whole.
#pragma once

#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

#include "support/request_answering_server.h"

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
    explicit ToolModelServer(ModelScript script) : script_(script) {}

    std::string url() const { return server_.url(); }
    // The bodies of the chat requests, in order.
    std::vector<std::string> chats() {
        std::lock_guard lock(mutex_);
        return chats_;
    }

private:
    static void send_all(int connection, const std::string& bytes) {
        RequestAnsweringServer::send_all(connection, bytes);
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
    std::mutex mutex_;
    std::vector<std::string> chats_;
    // Last, so that it stops before the members its answers use go.
    RequestAnsweringServer server_{[this](int connection, const std::string& request) { answer(connection, request); }};
};

}  // namespace kelvo::testing
