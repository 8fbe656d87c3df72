// A small HTTP server on 127.0.0.1 for benchmarks: every connection gets the same prepared
// response bytes (GET requests their own, when given), written in large pieces, then the
// connection is closed. It serves one connection at a time until destroyed.
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <stdexcept>
#include <string>
#include <thread>

namespace kelvo::bench {

#ifdef MSG_NOSIGNAL
// Passed to every send so that a peer that has already closed gives an error return instead of a
// SIGPIPE, which would end the process.
inline constexpr int kNoSignal = MSG_NOSIGNAL;
#else
// Without MSG_NOSIGNAL no flag is added, so the process must deal with SIGPIPE itself, as
// mcp_bench's main does by ignoring it.
inline constexpr int kNoSignal = 0;
#endif

// Reads one request from the connection: the head and the body its Content-Length announces.
inline bool read_http_request(int connection, std::string& request) {
    char buffer[65536];
    // Stays npos until the head is complete, then holds the total the loop waits for: head, blank
    // line and body.
    std::size_t wanted = std::string::npos;
    while (request.size() < wanted) {
        const ssize_t got = ::recv(connection, buffer, sizeof buffer, 0);
        // Zero (peer closed) or an error before the whole request arrives returns false, and the
        // caller then sends nothing.
        if (got <= 0) return false;
        request.append(buffer, static_cast<std::size_t>(got));
        // The search covers all bytes gathered so far, so a blank line split across two reads is
        // still found.
        const std::size_t blank = request.find("\r\n\r\n");
        if (wanted == std::string::npos && blank != std::string::npos) {
            std::size_t body = 0;
            const std::size_t at = request.find("Content-Length: ");
            // Recognised only with this exact case and single space, and only inside the head; 16
            // skips the header name. Without it the body counts as 0.
            if (at != std::string::npos && at < blank) body = std::strtoull(request.c_str() + at + 16, nullptr, 10);
            // Example: a blank line at offset 80 with Content-Length 20 gives wanted = 80 + 4 + 20
            // = 104 bytes.
            wanted = blank + 4 + body;
        }
    }
    return true;
}

// Owns a listening socket and one serving thread that reads the fields below, so all of them are
// set before thread_ starts at the end of the constructor.
class LoopbackServer {
public:
    explicit LoopbackServer(std::string response, std::string get_response = {})
        : response_(std::move(response)), get_response_(std::move(get_response)) {
        listener_ = ::socket(AF_INET, SOCK_STREAM, 0);
        if (listener_ < 0) throw std::runtime_error("socket failed");
        const int on = 1;
        ::setsockopt(listener_, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        // sin_port is still 0 here, so the system picks a free port, and getsockname reads back
        // which one.
        if (::bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
            ::listen(listener_, 8) != 0 ||
            ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
            throw std::runtime_error("cannot listen on 127.0.0.1");
        }
        port_ = ntohs(address.sin_port);
        thread_ = std::thread([this] { serve(); });
    }

    ~LoopbackServer() {
        // serve sees the flag at its next loop check, at latest after the 100 ms poll timeout.
        // join comes before close so that the thread never polls a closed descriptor.
        stopping_ = true;
        ::shutdown(listener_, SHUT_RDWR);
        thread_.join();
        ::close(listener_);
    }

    // Not copyable: the thread holds this, and two owners would close the same listener.
    LoopbackServer(const LoopbackServer&) = delete;
    LoopbackServer& operator=(const LoopbackServer&) = delete;

    std::uint16_t port() const { return port_; }
    std::string url() const { return "http://127.0.0.1:" + std::to_string(port_); }

private:
    void serve() {
        while (!stopping_) {
            pollfd wait{listener_, POLLIN, 0};
            // A timeout or poll error only loops back, so stopping_ is checked at least every 100
            // ms.
            if (::poll(&wait, 1, 100) <= 0) continue;
            const int connection = ::accept(listener_, nullptr, nullptr);
            if (connection < 0) continue;
            std::string request;
            // A request cut short gets no response. The connection is closed either way, and that
            // close is how clients see the end of the response.
            if (read_http_request(connection, request)) {
                // With no GET response given, every request, GETs included, gets response_.
                const bool get = !get_response_.empty() && request.starts_with("GET ");
                send_response(connection, get ? get_response_ : response_);
            }
            ::close(connection);
        }
    }

    static void send_response(int connection, const std::string& response) {
        const char* data = response.data();
        std::size_t left = response.size();
        while (left > 0) {
            // Sends at most 1 MiB (1 << 20) per call; a short send advances data by what actually
            // went out.
            const ssize_t sent = ::send(connection, data, std::min<std::size_t>(left, 1 << 20), kNoSignal);
            if (sent < 0 && errno == EINTR) continue;
            // Any other error, or zero, ends the write quietly, and the caller still closes the
            // connection.
            if (sent <= 0) return;
            data += sent;
            left -= static_cast<std::size_t>(sent);
        }
    }

    std::string response_;
    std::string get_response_;
    int listener_ = -1;
    std::uint16_t port_ = 0;
    // Atomic because the destructor writes it on the owner's thread while serve reads it on
    // thread_.
    std::atomic<bool> stopping_{false};
    std::thread thread_;
};

// Connects to the server, sends a small request and reads the answer to its end with nothing
// but recv: the floor any client's reading can reach. Returns the bytes read.
inline std::size_t bare_read(std::uint16_t port, char* buffer, std::size_t size) {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(port);
    if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        ::close(fd);
        return 0;
    }
    // Content-Length 0 lets read_http_request stop right after the head; as a non-GET, it gets
    // response_.
    const std::string request = "POST /v1/chat/completions HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Length: 0\r\n\r\n";
    if (::send(fd, request.data(), request.size(), kNoSignal) != static_cast<ssize_t>(request.size())) {
        ::close(fd);
        return 0;
    }
    std::size_t total = 0;
    for (;;) {
        // Each recv overwrites buffer from its start, so size only has to hold one read and only
        // the count is kept. The loop ends when the server closes after its response.
        const ssize_t got = ::recv(fd, buffer, size, 0);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) break;
        total += static_cast<std::size_t>(got);
    }
    ::close(fd);
    return total;
}

}  // namespace kelvo::bench
