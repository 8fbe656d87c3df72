// A home for measuring the interactive program from outside (bench/reply_cpu.sh): a data file
// whose only server is a loopback server run here, and long chats in its sessions folder.
//
//   kelvo_reply_home FOLDER [CHATS]
//
// Writes FOLDER/kelvo.json and CHATS long chats (default 1; the first is the last chat used, so it
// opens at start), prints "ready" and the bytes of message text in each chat, and serves until its standard input closes. The server answers
// a chat request in the OpenAI dialect by the newest user message:
//   "slow"    words at 30 pieces a second for 60 seconds;
//   "fast-N"  twelve pieces at once, ending with "end-of-fast-N".
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <thread>

#include "long_chat.h"
#include "loopback_server.h"
#include "store/chat_store.h"
#include "reply_pieces.h"

namespace {

using namespace kelvo;

constexpr int kSlowPiecesPerSecond = 30;
constexpr int kSlowSeconds = 60;

std::string event(const std::string& text) {
    return bench::chunk_of(
        "data: {\"id\":\"chatcmpl-1\",\"object\":\"chat.completion.chunk\",\"created\":1721631035,"
        "\"model\":\"bench-model\",\"choices\":[{\"index\":0,\"delta\":{\"content\":\"" +
        text + "\"},\"finish_reason\":null}]}\n\n");
}

std::string stream_end() {
    return bench::chunk_of(
               "data: {\"id\":\"chatcmpl-1\",\"object\":\"chat.completion.chunk\",\"created\":1721631035,"
               "\"model\":\"bench-model\",\"choices\":[{\"index\":0,\"delta\":{},\"finish_reason\":\"stop\"}]}\n\n") +
           bench::chunk_of("data: [DONE]\n\n") + "0\r\n\r\n";
}

bool send_all(int connection, const std::string& bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t sent = ::send(connection, bytes.data() + done, bytes.size() - done, bench::kNoSignal);
        if (sent < 0 && errno == EINTR) continue;
        if (sent <= 0) return false;
        done += static_cast<std::size_t>(sent);
    }
    return true;
}

void answer(int connection, const std::string& request) {
    if (request.starts_with("GET ")) {
        send_all(connection, bench::model_list_response(ApiKind::OpenAI));
        return;
    }
    std::string reply = bench::chunked_head("text/event-stream");
    const std::size_t fast = request.rfind("fast-");
    if (fast == std::string::npos) {
        if (!send_all(connection, reply)) return;
        const auto start = std::chrono::steady_clock::now();
        for (int i = 0; i < kSlowPiecesPerSecond * kSlowSeconds; ++i) {
            std::this_thread::sleep_until(start + std::chrono::milliseconds(1000 * i / kSlowPiecesPerSecond));
            if (!send_all(connection, event(bench::piece_text(static_cast<std::size_t>(i))))) return;
        }
        send_all(connection, stream_end());
        return;
    }
    std::size_t end = fast + 5;
    while (end < request.size() && request[end] >= '0' && request[end] <= '9') ++end;
    const std::string name = request.substr(fast, end - fast);
    for (std::size_t i = 0; i < 11; ++i) reply += event(bench::piece_text(i));
    reply += event(" end-of-" + name + ".");
    send_all(connection, reply + stream_end());
}

// One connection at a time, until standard input closes.
void serve(int listener) {
    for (;;) {
        pollfd waits[2] = {{listener, POLLIN, 0}, {STDIN_FILENO, POLLIN, 0}};
        if (::poll(waits, 2, -1) < 0) continue;
        if (waits[1].revents != 0) {
            char byte;
            if (::read(STDIN_FILENO, &byte, 1) <= 0) return;
        }
        if ((waits[0].revents & POLLIN) == 0) continue;
        const int connection = ::accept(listener, nullptr, nullptr);
        if (connection < 0) continue;
        std::string request;
        if (bench::read_http_request(connection, request)) answer(connection, request);
        ::close(connection);
    }
}

int listen_on_loopback(std::uint16_t& port) {
    const int listener = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (listener < 0 || ::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        ::listen(listener, 8) != 0 || ::getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        return -1;
    }
    port = ntohs(address.sin_port);
    return listener;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::cerr << "usage: kelvo_reply_home FOLDER [CHATS]\n";
        return 2;
    }
    const std::string folder = argv[1];
    const int chats = argc > 2 ? std::atoi(argv[2]) : 1;
    std::uint16_t port = 0;
    const int listener = listen_on_loopback(port);
    if (listener < 0) {
        std::cerr << "cannot listen on 127.0.0.1\n";
        return 1;
    }

    std::filesystem::create_directories(folder + "/sessions");
    ChatStore store(folder + "/sessions", true, true);
    const Chat model = bench::long_chat("lab");
    for (int i = 0; i < chats; ++i) {
        Chat chat = model;
        chat.id = "long-chat-" + std::to_string(i + 1);
        chat.title = "Long chat " + std::to_string(i + 1);
        chat.created = chat.updated = "2026-10-21T10:25:00";
        chat.server = "lab";
        chat.model = "bench-model";
        if (const Status saved = store.save(chat); !saved) {
            std::cerr << saved.error() << "\n";
            return 1;
        }
    }
    std::ofstream(folder + "/kelvo.json")
        << "{\"servers\": [{\"id\": \"lab\", \"name\": \"Lab\", \"api\": \"openai\", \"url\": \"http://127.0.0.1:"
        << port << "\", \"model\": \"bench-model\"}], \"active_server\": \"lab\", \"last_session\": \"long-chat-1\"}\n";
    std::size_t text_bytes = 0;
    for (const Message& message : model.messages) text_bytes += message.content.size();
    std::cout << "ready " << text_bytes << std::endl;
    serve(listener);
    return 0;
}
