// A server on 127.0.0.1 that reads each request whole (head and the body its Content-Length
// announces) and hands it to its owner to answer, one connection at a time, until it is destroyed.
// Owners keep it as their last member, so that it stops before anything it calls goes.
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cstdint>
#include <functional>
#include <string>
#include <thread>

namespace kelvo::testing {

// A single thread started by the constructor does all the work: it accepts a connection, reads it
// with read_request, passes it to the Answer and closes it. So a slow Answer holds back the next
// connection and delays destruction.
class RequestAnsweringServer {
public:
    using Answer = std::function<void(int connection, const std::string& request)>;

    explicit RequestAnsweringServer(Answer answer) : answer_(std::move(answer)) {
        listener_ = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        // The port stays 0 from the zeroed address, so bind takes a free port, which getsockname
        // then reads back into port_.
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        const int yes = 1;
        ::setsockopt(listener_, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
        ::bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address);
        ::listen(listener_, 16);
        socklen_t size = sizeof address;
        ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &size);
        port_ = ntohs(address.sin_port);
        // Started last, after listener_ and port_ are set, because serve polls listener_ at once.
        thread_ = std::thread([this] { serve(); });
    }
    ~RequestAnsweringServer() {
        // serve sees the flag within one 50 ms poll, but only between connections. join waits for
        // any Answer in progress, and the listener is closed only after that, since serve still
        // polls it.
        stopping_ = true;
        thread_.join();
        ::close(listener_);
    }
    RequestAnsweringServer(const RequestAnsweringServer&) = delete;
    RequestAnsweringServer& operator=(const RequestAnsweringServer&) = delete;

    std::string url() const { return "http://127.0.0.1:" + std::to_string(port_); }

    static void send_all(int connection, const std::string& bytes) {
        std::size_t sent = 0;
        while (sent < bytes.size()) {
            const ssize_t wrote = ::write(connection, bytes.data() + sent, bytes.size() - sent);
            // Stops at the first failed or zero-byte write and reports nothing, so a client that
            // hung up just gets less.
            if (wrote <= 0) return;
            sent += static_cast<std::size_t>(wrote);
        }
    }

private:
    void serve() {
        while (!stopping_) {
            pollfd ready{listener_, POLLIN, 0};
            // The 50 ms timeout is what lets the loop notice stopping_ when no client comes.
            if (::poll(&ready, 1, 50) <= 0) continue;
            const int connection = ::accept(listener_, nullptr, nullptr);
            if (connection < 0) continue;
            answer_(connection, read_request(connection));
            ::close(connection);
        }
    }

    static std::string read_request(int connection) {
        std::string request;
        char buffer[65536];
        while (true) {
            const std::size_t head_end = request.find("\r\n\r\n");
            if (head_end != std::string::npos) {
                // Case-sensitive, and only a match before the blank line counts; 16 is the length
                // of "Content-Length: ". With the blank line at 40 and Content-Length 5, the
                // request is whole at 40 + 4 + 5 = 49 bytes.
                const std::size_t length_at = request.find("Content-Length: ");
                const std::size_t length =
                    length_at == std::string::npos || length_at > head_end ? 0 : std::stoul(request.substr(length_at + 16));
                if (request.size() >= head_end + 4 + length) return request;
            }
            pollfd ready{connection, POLLIN, 0};
            // Five seconds of silence, end of stream or a read error hands over whatever arrived,
            // which may be a partial request.
            if (::poll(&ready, 1, 5000) <= 0) return request;
            const ssize_t got = ::read(connection, buffer, sizeof buffer);
            if (got <= 0) return request;
            request.append(buffer, static_cast<std::size_t>(got));
        }
    }

    Answer answer_;
    int listener_ = -1;
    std::uint16_t port_ = 0;
    std::atomic<bool> stopping_{false};
    std::thread thread_;
};

}  // namespace kelvo::testing
