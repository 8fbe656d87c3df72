/*
 * Turns a server address into a connected socket. resolve yields a literal address as its one
 * endpoint or asks getaddrinfo, and connect_to_server tries the endpoints in order, tuning the
 * first that connects. connect_endpoint connects non-blocking so it can poll against a deadline,
 * then makes the socket blocking again for the plain send and recv loops. Socket closes its
 * descriptor on destruction or reassignment, and SocketDuplicate's shutdown lets another thread
 * end blocked I/O.
 */
#include "http/socket_connection.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <vector>

#include "text/error_text.h"

namespace kelvo {
namespace {

#ifdef MSG_NOSIGNAL
// With MSG_NOSIGNAL, a send to a closed peer fails with EPIPE instead of raising SIGPIPE.
constexpr int kSendFlags = MSG_NOSIGNAL;
#else
constexpr int kSendFlags = 0;  // SO_NOSIGPIPE is set on the socket instead
#endif

struct Endpoint {
    sockaddr_storage storage{};
    socklen_t length = 0;
    int family = AF_UNSPEC;
};

std::string cannot_find(const std::string& host, const std::string& detail) {
    return "Cannot find '" + host + "' (" + detail + "). Check the address.";
}

bool literal_endpoint(const ServerAddress& address, Endpoint& endpoint) {
    sockaddr_in v4{};
    if (::inet_pton(AF_INET, address.host.c_str(), &v4.sin_addr) == 1) {
        v4.sin_family = AF_INET;
        v4.sin_port = htons(address.port);
        std::memcpy(&endpoint.storage, &v4, sizeof v4);
        endpoint.length = sizeof v4;
        endpoint.family = AF_INET;
        return true;
    }
    sockaddr_in6 v6{};
    if (::inet_pton(AF_INET6, address.host.c_str(), &v6.sin6_addr) == 1) {
        v6.sin6_family = AF_INET6;
        v6.sin6_port = htons(address.port);
        std::memcpy(&endpoint.storage, &v6, sizeof v6);
        endpoint.length = sizeof v6;
        endpoint.family = AF_INET6;
        return true;
    }
    return false;
}

Result<std::vector<Endpoint>> resolve(const ServerAddress& address) {
    Endpoint literal;
    // A host holding a NUL byte is never parsed as a literal, since c_str() would end at that byte
    // and yield a different name.
    if (address.host.find('\0') == std::string::npos && literal_endpoint(address, literal)) {
        return std::vector<Endpoint>{literal};
    }
    const std::string lookup_failed = "failed to lookup address information: ";
    if (address.host.find('\0') != std::string::npos) {
        // The resolver takes C strings; such a name can never be found.
        return fail(cannot_find(address.host, lookup_failed + ::gai_strerror(EAI_NONAME)));
    }
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    // The port is passed as digits, so AI_NUMERICSERV skips any service-name lookup.
    hints.ai_flags = AI_NUMERICSERV;
    addrinfo* found = nullptr;
    const std::string port = std::to_string(address.port);
    const int rc = ::getaddrinfo(address.host.c_str(), port.c_str(), &hints, &found);
    if (rc != 0) {
        // EAI_SYSTEM means the cause is in errno, not in gai_strerror.
        const std::string reason = rc == EAI_SYSTEM ? error_text(errno) : std::string(::gai_strerror(rc));
        return fail(cannot_find(address.host, lookup_failed + reason));
    }
    std::vector<Endpoint> endpoints;
    for (const addrinfo* entry = found; entry != nullptr; entry = entry->ai_next) {
        // Entries that would not fit in sockaddr_storage are skipped; if every entry is skipped,
        // the lookup fails below.
        if (entry->ai_addr == nullptr || entry->ai_addrlen > sizeof(sockaddr_storage)) continue;
        Endpoint endpoint;
        std::memcpy(&endpoint.storage, entry->ai_addr, entry->ai_addrlen);
        endpoint.length = entry->ai_addrlen;
        endpoint.family = entry->ai_family;
        endpoints.push_back(endpoint);
    }
    ::freeaddrinfo(found);
    if (endpoints.empty()) return fail("Cannot find '" + address.host + "'. Check the address.");
    return endpoints;
}

bool set_blocking(int fd, bool blocking) {
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags < 0) return false;
    const int wanted = blocking ? flags & ~O_NONBLOCK : flags | O_NONBLOCK;
    return wanted == flags || ::fcntl(fd, F_SETFL, wanted) == 0;
}

Result<Socket> open_socket(int family) {
#ifdef SOCK_CLOEXEC
    Socket socket(::socket(family, SOCK_STREAM | SOCK_CLOEXEC, 0));
    if (!socket.is_open()) return fail(os_error_text(errno));
#else
    Socket socket(::socket(family, SOCK_STREAM, 0));
    if (!socket.is_open()) return fail(os_error_text(errno));
    ::fcntl(socket.fd(), F_SETFD, FD_CLOEXEC);
#endif
#ifdef SO_NOSIGPIPE
    const int on = 1;
    ::setsockopt(socket.fd(), SOL_SOCKET, SO_NOSIGPIPE, &on, sizeof on);
#endif
    return socket;
}

// Connects within the time limit; a failure is the error text for the connect message.
Result<Socket> connect_endpoint(const Endpoint& endpoint, std::uint32_t limit_seconds) {
    auto opened = open_socket(endpoint.family);
    if (!opened) return opened.failure();
    Socket socket = std::move(*opened);
    if (!set_blocking(socket.fd(), false)) return fail(os_error_text(errno));

    if (::connect(socket.fd(), reinterpret_cast<const sockaddr*>(&endpoint.storage), endpoint.length) != 0) {
        // EINPROGRESS is the usual answer of a non-blocking connect, and EINTR also leaves the
        // attempt going, so both wait for writability.
        if (errno != EINPROGRESS && errno != EINTR) return fail(os_error_text(errno));
        using Clock = std::chrono::steady_clock;
        const auto deadline = Clock::now() + std::chrono::seconds(limit_seconds);
        while (true) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
            if (left.count() <= 0) return fail(std::string("connection timed out"));
            pollfd waiting{socket.fd(), POLLOUT, 0};
            // poll gets the time left, so a restart after EINTR still ends at the same deadline.
            // The cap near 2^30 ms keeps the count within poll's int.
            const int ready = ::poll(&waiting, 1, static_cast<int>(std::min<long long>(left.count(), 1 << 30)));
            if (ready < 0 && errno == EINTR) continue;
            if (ready < 0) return fail(os_error_text(errno));
            if (ready == 0) return fail(std::string("connection timed out"));
            break;
        }
        int problem = 0;
        socklen_t length = sizeof problem;
        // Writability only says the attempt finished; SO_ERROR tells whether it failed, for
        // example when the connection was refused.
        if (::getsockopt(socket.fd(), SOL_SOCKET, SO_ERROR, &problem, &length) != 0) problem = errno;
        if (problem != 0) return fail(os_error_text(problem));
    }
    if (!set_blocking(socket.fd(), true)) return fail(os_error_text(errno));
    return socket;
}

void tune_connected(int fd, std::uint32_t timeout_seconds) {
    // Best effort: a socket without these still works, only less promptly.
    const int on = 1;
    ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
    timeval idle{};
    // A zero timeval would mean no timeout at all, so a timeout of 0 becomes 1 second.
    idle.tv_sec = static_cast<decltype(idle.tv_sec)>(std::max<std::uint32_t>(timeout_seconds, 1));
    ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &idle, sizeof idle);
    ::setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &idle, sizeof idle);
}

}  // namespace

Socket& Socket::operator=(Socket&& other) noexcept {
    if (this != &other) {
        // The self-check keeps a self-move from closing the descriptor it would keep.
        if (fd_ >= 0) ::close(fd_);
        fd_ = std::exchange(other.fd_, -1);
    }
    return *this;
}

Socket::~Socket() {
    if (fd_ >= 0) ::close(fd_);
}

std::uint32_t connect_timeout_seconds(std::uint32_t timeout_seconds) {
    // For example, 30 gives 10, 5 gives 5, and 0 gives 1.
    return timeout_seconds == 0 ? 1 : std::min<std::uint32_t>(timeout_seconds, 10);
}

Result<Socket> connect_to_server(const ServerAddress& address, std::uint32_t timeout_seconds) {
    auto endpoints = resolve(address);
    if (!endpoints) return endpoints.failure();
    std::string last_problem;
    for (const Endpoint& endpoint : *endpoints) {
        auto connected = connect_endpoint(endpoint, connect_timeout_seconds(timeout_seconds));
        if (connected) {
            tune_connected(connected->fd(), timeout_seconds);
            return connected;
        }
        // When every endpoint fails, only the last one's error reaches the message.
        last_problem = connected.error();
    }
    return fail("Cannot reach the server (" + last_problem + "). Check the address, port and network.");
}

Result<void, ExchangeError> send_all(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t sent = ::send(fd, bytes.data(), bytes.size(), kSendFlags);
        if (sent < 0) {
            if (errno == EINTR) continue;
            return ExchangeError::system(errno);
        }
        // A partial send removes only what went out, and the loop writes the rest.
        bytes.remove_prefix(static_cast<std::size_t>(sent));
    }
    return {};
}

Result<std::size_t, ExchangeError> SocketSource::read_some(char* buffer, std::size_t size) {
    while (true) {
        const ssize_t got = ::recv(socket_.fd(), buffer, size, 0);
        // A result of 0 means the peer closed the connection, which ResponseReader::fill reports
        // as the end of the stream.
        if (got >= 0) return static_cast<std::size_t>(got);
        if (errno != EINTR) return ExchangeError::system(errno);
    }
}

void SocketDuplicate::abort() {
    if (!socket_.is_open()) return;
    ::shutdown(socket_.fd(), SHUT_RDWR);
    // Assigning an empty Socket closes the duplicate, so a second abort returns at once.
    socket_ = Socket();
}

// When fcntl fails it returns -1, which gives a Socket that is not open.
Socket duplicate_socket(int fd) { return Socket(::fcntl(fd, F_DUPFD_CLOEXEC, 0)); }

}  // namespace kelvo
