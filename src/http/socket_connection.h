// Plain TCP to a server: name resolution, connecting with a time limit, and the socket's reads
// and writes. Nothing here raises SIGPIPE.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>

#include "http/byte_source.h"
#include "http/cancel_handle.h"
#include "store/server_address.h"

namespace kelvo {

// Owns one socket descriptor.
class Socket {
public:
    Socket() = default;
    explicit Socket(int fd) : fd_(fd) {}
    Socket(Socket&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
    Socket& operator=(Socket&& other) noexcept;
    Socket(const Socket&) = delete;
    Socket& operator=(const Socket&) = delete;
    ~Socket();

    int fd() const { return fd_; }
    bool is_open() const { return fd_ >= 0; }

private:
    int fd_ = -1;
};

// Seconds allowed for connecting: min(timeout, 10), and 1 when the timeout is 0.
std::uint32_t connect_timeout_seconds(std::uint32_t timeout_seconds);

// Resolves the host (address literals are used as they are) and connects to the first address
// that answers within the connect timeout. The socket comes back blocking, with TCP_NODELAY and
// idle send and receive timeouts of max(timeout, 1) seconds. A failure is the user's sentence.
Result<Socket> connect_to_server(const ServerAddress& address, std::uint32_t timeout_seconds);

// Writes every byte, waiting at most the socket's send timeout for each write.
Result<void, ExchangeError> send_all(int fd, std::string_view bytes);

// The response side of a connected socket.
class SocketSource final : public ByteSource {
public:
    explicit SocketSource(Socket socket) : socket_(std::move(socket)) {}
    Result<std::size_t, ExchangeError> read_some(char* buffer, std::size_t size) override;

private:
    Socket socket_;
};

// A duplicate of the request's socket, held by the cancel handle: shutting it down ends a read
// or write blocked on the original at once, from any thread.
class SocketDuplicate final : public CancelTarget {
public:
    explicit SocketDuplicate(Socket duplicate) : socket_(std::move(duplicate)) {}
    void abort() override;

private:
    Socket socket_;
};

// A close-on-exec duplicate of fd, or a closed Socket when the system refuses.
Socket duplicate_socket(int fd);

}  // namespace kelvo
