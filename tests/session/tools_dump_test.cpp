// Models that call tools, end to end: the built program in dump mode, a model server on
// 127.0.0.1 that asks for a tool call until it sees the tool's result, and the real
// server-everything from npm as the tool server.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <thread>

#include "mcp/mcp_test_support.h"
#include "support/run_binary.h"
#include "support/temp_folder.h"

namespace kelvo {
namespace {

// What the model server answers to a chat request.
enum class ModelScript {
    CallOnceStreamed,  // OpenAI-compatible, streamed: asks for echo, then answers with the result
    CallOnceWhole,     // Ollama, whole: the same
    CallForever,       // asks for echo whatever it is sent
    RefuseTools,       // 400: the model does not support tools
};

// A model server that tells a first request from the one that carries the tool's result by its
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

struct ToolHome {
    testing::TempFolder home;
    testing::ProgramSetup setup;
    std::string data_file;
};

// A data file with the model server and server-everything (its allow list as given), or a
// tool server whose program does not exist.
void prepare_tool_home(ToolHome& prepared, const std::string& url, bool ollama, const std::string& tools) {
    prepared.data_file = prepared.home / "kelvo.json";
    std::ofstream(prepared.data_file) << "{\"servers\": [{\"id\": \"lab\", \"name\": \"Lab\", \"api\": \""
                                      << (ollama ? "ollama" : "openai") << "\", \"url\": \"" << url
                                      << "\", \"model\": \"m\"}], \"active_server\": \"lab\", \"stream\": "
                                      << (ollama ? "false" : "true") << ", \"tool_servers\": [" << tools << "]}";
    prepared.setup = testing::private_home_setup(prepared.home.path());
}

std::string everything_entry(const std::string& allow) {
    return "{\"id\": \"everything\", \"name\": \"Everything\", \"command\": [\"node\", \"" + testing::kEverythingEntry +
           "\", \"stdio\"], \"allow\": [" + allow + "]}";
}

testing::ProgramRun run_tool_chat(const ToolHome& prepared, const std::string& keys) {
    return testing::run_kelvo_binary({"-d", "-n", "-s", "120x40", "-k", "i text:Say\\shi Enter wait " + keys,
                                      prepared.data_file},
                                     prepared.setup);
}

TEST(ToolsDump, ACallAskedAboutRunsOnTheToolServerAndItsResultGoesBack) {
    ASSERT_TOOL_SERVERS_INSTALLED();
    struct Case {
        const char* name;
        ModelScript script;
        bool ollama;
        std::string allow;
        std::string keys;
        std::vector<std::string> shown;
        std::string sent_result;  // the tool message of the second request
    };
    const std::vector<Case> cases = {
        {"streamed, answered y", ModelScript::CallOnceStreamed, false, "", "y wait",
         {"Let me check.", "\u2699 Everything echo message: \"hi\" \u2192 Echo: hi", "The tool said so."},
         R"({"role":"tool","tool_call_id":"call_1","content":"Echo: hi"})"},
        {"whole Ollama reply, refused", ModelScript::CallOnceWhole, true, "", "n wait",
         {"\u2699 Everything echo message: \"hi\" \u2192 The user declined to run this tool.", "The tool said so."},
         R"({"role":"tool","tool_name":"everything__echo","content":"The user declined to run this tool."})"},
        {"allowed, no question", ModelScript::CallOnceStreamed, false, "\"echo\"", "wait",
         {"\u2699 Everything echo message: \"hi\" \u2192 Echo: hi", "The tool said so."},
         R"({"role":"tool","tool_call_id":"call_1","content":"Echo: hi"})"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ToolModelServer model(c.script);
        ToolHome prepared;
        prepare_tool_home(prepared, model.url(), c.ollama, everything_entry(c.allow));
        const testing::ProgramRun run = run_tool_chat(prepared, c.keys);
        ASSERT_EQ(run.status, 0) << run.err;
        testing::expect_texts(run.out, c.shown, {"Run a tool?"});
        const std::vector<std::string> chats = model.chats();
        ASSERT_EQ(chats.size(), 2u) << run.out;
        EXPECT_NE(chats[0].find(R"("tools":[{"type":"function","function":{"name":"everything__echo")"),
                  std::string::npos)
            << chats[0];
        EXPECT_NE(chats[1].find(c.sent_result), std::string::npos) << chats[1];
    }
}

TEST(ToolsDump, TheQuestionShowsTheArgumentsAndAlwaysStopsAskingForThatTool) {
    ASSERT_TOOL_SERVERS_INSTALLED();
    {
        ToolModelServer model(ModelScript::CallOnceStreamed);
        ToolHome prepared;
        prepare_tool_home(prepared, model.url(), false, everything_entry(""));
        const testing::ProgramRun asked = run_tool_chat(prepared, "");
        ASSERT_EQ(asked.status, 0) << asked.err;
        testing::expect_texts(asked.out, {"Run a tool?", "Tool: echo", "Server: Everything", "\"message\": \"hi\"",
                                          "y run  a always  n refuse"});
        EXPECT_EQ(model.chats().size(), 1u);
    }
    // Answered a once, the same tool runs without asking for the other rounds.
    ToolModelServer model(ModelScript::CallForever);
    ToolHome prepared;
    prepare_tool_home(prepared, model.url(), false, everything_entry(""));
    const testing::ProgramRun always = run_tool_chat(prepared, "a wait");
    ASSERT_EQ(always.status, 0) << always.err;
    testing::expect_texts(always.out, {"Echo: again", "10 rounds in a row"}, {"Run a tool?"});
    EXPECT_EQ(model.chats().size(), 11u);
}

TEST(ToolsDump, RoundsStopAtTenAndRefusalsAndBrokenServersAreToldPlainly) {
    ASSERT_TOOL_SERVERS_INSTALLED();
    {
        ToolModelServer model(ModelScript::CallForever);
        ToolHome prepared;
        prepare_tool_home(prepared, model.url(), false, everything_entry("\"echo\""));
        const testing::ProgramRun run = run_tool_chat(prepared, "wait");
        ASSERT_EQ(run.status, 0) << run.err;
        testing::expect_texts(run.out, {"The model asked for tools 10 rounds in a row, so Kelvo stopped there."});
        // The user's message and ten rounds of results.
        EXPECT_EQ(model.chats().size(), 11u);
    }
    {
        ToolModelServer model(ModelScript::RefuseTools);
        ToolHome prepared;
        prepare_tool_home(prepared, model.url(), true, everything_entry(""));
        const testing::ProgramRun run = run_tool_chat(prepared, "");
        ASSERT_EQ(run.status, 0) << run.err;
        testing::expect_texts(run.out, {"This model does not take tools. /tools off sends this chat without them."},
                              {"Request failed"});
        // /tools off sends the chat without them.
        const testing::ProgramRun off =
            testing::run_kelvo_binary({"-d", "-n", "-s", "120x40", "-k", "i text:/tools\\soff Enter i text:Again Enter wait",
                                       prepared.data_file},
                                      prepared.setup);
        ASSERT_EQ(off.status, 0) << off.err;
        const std::vector<std::string> chats = model.chats();
        ASSERT_FALSE(chats.empty());
        EXPECT_EQ(chats.back().find("\"tools\""), std::string::npos) << chats.back();
    }
    {
        ToolModelServer model(ModelScript::CallOnceStreamed);
        ToolHome prepared;
        prepare_tool_home(prepared, model.url(), false,
                          R"({"id": "gone", "name": "Gone", "command": ["no-such-tool-server-program"]})");
        const testing::ProgramRun run = run_tool_chat(prepared, "wait Esc 7");
        ASSERT_EQ(run.status, 0) << run.err;
        testing::expect_texts(run.out, {"failed: Could not start no-such-tool-server-program: no such program."});
        // The chat was still sent, without tools, and calls of a reply to it are not read.
        const std::vector<std::string> chats = model.chats();
        ASSERT_EQ(chats.size(), 1u);
        EXPECT_EQ(chats[0].find("\"tools\""), std::string::npos);
    }
}

}  // namespace
}  // namespace kelvo
