/*
 * Serves each script on one accepted connection in turn, on a background thread, while the test
 * thread reads results and opens gates. All state both threads touch sits under mutex_, and
 * changed_ wakes waiters whenever marks, gates, stopping_ or done_ change. Socket waits poll
 * alongside a stop pipe, and condition waits check stopping_, so the destructor can end any step
 * by setting stopping_ and writing one byte. The step helpers only fill a ServerStep; run_script
 * gives each kind its meaning.
 */
#include "support/script_server.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <stdexcept>

namespace kelvo::testing {
namespace {

// A request stops being read once it reaches 1 MiB.
constexpr std::size_t kMaxRequestBytes = 1 << 20;

#ifdef MSG_NOSIGNAL
// MSG_NOSIGNAL keeps a send to a closed client from raising SIGPIPE, so the send fails with an
// error instead.
constexpr int kSendFlags = MSG_NOSIGNAL;
#else
constexpr int kSendFlags = 0;  // SO_NOSIGPIPE is set on each connection instead
#endif

// Non-blocking, so a full send buffer gives EAGAIN and the wait goes through wait_writable, where
// the stop pipe can end it. Close-on-exec keeps the connection out of programs a test starts.
void prepare_connection(int fd) {
    ::fcntl(fd, F_SETFD, FD_CLOEXEC);
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK);
#ifdef SO_NOSIGPIPE
    const int on = 1;
    ::setsockopt(fd, SOL_SOCKET, SO_NOSIGPIPE, &on, sizeof on);
#endif
}

// Poll takes milliseconds, so 20 seconds gives 20000.
int patience_ms() { return static_cast<int>(std::chrono::milliseconds(kServerPatience).count()); }

std::string lower(std::string text) {
    for (char& c : text) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return text;
}

// The Content-Length of a request head, 0 when it has none.
std::size_t content_length(const std::string& head) {
    const std::string lowered = lower(head);
    // The leading CRLF means only a header at the start of a line matches, never the request line.
    // 17 is the length of "\r\ncontent-length:", and strtoull skips the spaces after it.
    const std::size_t at = lowered.find("\r\ncontent-length:");
    if (at == std::string::npos) return 0;
    return static_cast<std::size_t>(std::strtoull(head.c_str() + at + 17, nullptr, 10));
}

}  // namespace

// Fields in order: kind, bytes, count, pause, number.
ServerStep read_request() { return {ServerStep::Kind::ReadRequest, {}, 0, {}, 0}; }
ServerStep send(std::string bytes) { return {ServerStep::Kind::Send, std::move(bytes), 0, {}, 0}; }
ServerStep send_repeated(char byte, std::uint64_t count) {
    // The byte is kept as a one-byte string; run_script expands it in blocks.
    return {ServerStep::Kind::SendRepeated, std::string(1, byte), count, {}, 0};
}
ServerStep send_forever(std::string bytes) { return {ServerStep::Kind::SendForever, std::move(bytes), 0, {}, 0}; }
ServerStep pause(std::chrono::milliseconds time) { return {ServerStep::Kind::Pause, {}, 0, time, 0}; }
ServerStep mark(int number) { return {ServerStep::Kind::Mark, {}, 0, {}, number}; }
ServerStep wait_gate(int number) { return {ServerStep::Kind::WaitGate, {}, 0, {}, number}; }
ServerStep hold_open() { return {ServerStep::Kind::HoldOpen, {}, 0, {}, 0}; }

ScriptServer::ScriptServer(ServerScript script) : ScriptServer(std::vector<ServerScript>{std::move(script)}) {}

ScriptServer::ScriptServer(std::vector<ServerScript> scripts) : scripts_(std::move(scripts)) {
    if (::pipe(stop_pipe_) != 0) throw std::runtime_error("pipe failed");
    listener_ = ::socket(AF_INET, SOCK_STREAM, 0);
    if (listener_ < 0) throw std::runtime_error("socket failed");
    ::fcntl(listener_, F_SETFD, FD_CLOEXEC);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 lets bind pick a free port, which getsockname reads back.
    address.sin_port = 0;
    socklen_t length = sizeof address;
    if (::bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        ::listen(listener_, 4) != 0 ||
        ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        throw std::runtime_error("cannot listen on 127.0.0.1");
    }
    port_ = ntohs(address.sin_port);
    thread_ = std::thread([this] { serve(); });
}

ScriptServer::~ScriptServer() {
    {
        std::lock_guard lock(mutex_);
        // Set under the lock so a waiter in Pause or WaitGate cannot miss it between checking and
        // sleeping.
        stopping_ = true;
    }
    changed_.notify_all();
    const char stop = 's';
    // One byte is enough: wait_readable and wait_writable never read it, so every later poll sees
    // it at once.
    [[maybe_unused]] const ssize_t ignored = ::write(stop_pipe_[1], &stop, 1);
    // The listener and pipe are closed only after serve has ended, since it polls both.
    thread_.join();
    ::close(listener_);
    ::close(stop_pipe_[0]);
    ::close(stop_pipe_[1]);
}

void ScriptServer::open_gate(int number) {
    {
        std::lock_guard lock(mutex_);
        // Gates stay open, so a WaitGate reached later passes at once.
        gates_.insert(number);
    }
    changed_.notify_all();
}

bool ScriptServer::wait_for_mark(int number) {
    std::unique_lock lock(mutex_);
    // A mark reached before this call counts too.
    return changed_.wait_for(lock, kServerPatience, [&] { return marks_.count(number) > 0; });
}

bool ScriptServer::wait_until_done() {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, kServerPatience, [&] { return done_; });
}

bool ScriptServer::finished() {
    std::lock_guard lock(mutex_);
    return done_;
}

std::vector<std::string> ScriptServer::requests() {
    std::lock_guard lock(mutex_);
    return requests_;
}

std::uint64_t ScriptServer::bytes_sent() {
    std::lock_guard lock(mutex_);
    return bytes_sent_;
}

bool ScriptServer::client_went_away() {
    std::lock_guard lock(mutex_);
    return client_went_away_;
}

bool ScriptServer::wait_readable(int fd) {
    pollfd fds[2] = {{fd, POLLIN, 0}, {stop_pipe_[0], POLLIN, 0}};
    const int ready = ::poll(fds, 2, patience_ms());
    // False on timeout, poll failure or the stop byte. POLLHUP or POLLERR on fd count as ready,
    // leaving recv to report them.
    return ready > 0 && fds[1].revents == 0 && fds[0].revents != 0;
}

bool ScriptServer::wait_writable(int fd) {
    pollfd fds[2] = {{fd, POLLOUT, 0}, {stop_pipe_[0], POLLIN, 0}};
    const int ready = ::poll(fds, 2, patience_ms());
    return ready > 0 && fds[1].revents == 0 && fds[0].revents != 0;
}

bool ScriptServer::send_bytes(int connection, const char* data, std::size_t size) {
    while (size > 0) {
        const ssize_t sent = ::send(connection, data, size, kSendFlags);
        if (sent > 0) {
            data += sent;
            size -= static_cast<std::size_t>(sent);
            std::lock_guard lock(mutex_);
            // Counted as each part is accepted, so bytes_sent shows progress even when the send
            // later fails.
            bytes_sent_ += static_cast<std::uint64_t>(sent);
            continue;
        }
        if (sent < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            // A timeout or stop ends the send without marking the client gone.
            if (!wait_writable(connection)) return false;
            continue;
        }
        if (sent < 0 && errno == EINTR) continue;
        // Any other failure, or a send returning 0, is taken as the client having closed.
        std::lock_guard lock(mutex_);
        client_went_away_ = true;
        return false;
    }
    return true;
}

bool ScriptServer::run_script(int connection, const ServerScript& script) {
    for (const ServerStep& step : script) {
        switch (step.kind) {
            case ServerStep::Kind::ReadRequest: {
                std::string request;
                std::size_t head_end = std::string::npos;
                char buffer[4096];
                while (request.size() < kMaxRequestBytes) {
                    // head_end is the offset just past the blank line. With a 100-byte head and
                    // Content-Length 20, reading stops at 120 bytes; bytes beyond that from the
                    // same recv stay in the request.
                    if (head_end != std::string::npos && request.size() >= head_end + content_length(request)) break;
                    // A timeout, stop or end of stream ends the script and drops the partial
                    // request.
                    if (!wait_readable(connection)) return false;
                    const ssize_t got = ::recv(connection, buffer, sizeof buffer, 0);
                    if (got <= 0) return false;
                    request.append(buffer, static_cast<std::size_t>(got));
                    if (head_end == std::string::npos) {
                        const std::size_t blank = request.find("\r\n\r\n");
                        if (blank != std::string::npos) head_end = blank + 4;
                    }
                }
                // Only requests that completed, or reached the size cap, are recorded.
                std::lock_guard lock(mutex_);
                requests_.push_back(std::move(request));
                break;
            }
            case ServerStep::Kind::Send:
                if (!send_bytes(connection, step.bytes.data(), step.bytes.size())) return false;
                break;
            case ServerStep::Kind::SendRepeated: {
                // A 64 KiB block is sent as many times as needed; 100000 bytes go as 65536 then
                // 34464.
                const std::string block(64 * 1024, step.bytes.at(0));
                for (std::uint64_t left = step.count; left > 0;) {
                    const std::size_t size = static_cast<std::size_t>(std::min<std::uint64_t>(left, block.size()));
                    if (!send_bytes(connection, block.data(), size)) return false;
                    left -= size;
                }
                break;
            }
            case ServerStep::Kind::SendForever: {
                // The pattern is repeated to at least 64 KiB so that each send moves a large
                // block.
                std::string block;
                while (block.size() < 64 * 1024) block += step.bytes;
                while (send_bytes(connection, block.data(), block.size())) {
                    std::lock_guard lock(mutex_);
                    if (stopping_) break;
                }
                // This step always ends the script, whether the client closed, a wait failed or
                // the server is stopping.
                return false;
            }
            case ServerStep::Kind::Pause: {
                std::unique_lock lock(mutex_);
                // The predicate turns true only on stopping, which ends the script; when the time
                // simply passes, the script goes on.
                if (changed_.wait_for(lock, step.pause, [&] { return stopping_; })) return false;
                break;
            }
            case ServerStep::Kind::Mark: {
                {
                    std::lock_guard lock(mutex_);
                    marks_.insert(step.number);
                }
                changed_.notify_all();
                break;
            }
            case ServerStep::Kind::WaitGate: {
                std::unique_lock lock(mutex_);
                // A timeout or stopping ends the script.
                if (!changed_.wait_for(lock, kServerPatience,
                                       [&] { return stopping_ || gates_.count(step.number) > 0; }) ||
                    stopping_) {
                    return false;
                }
                break;
            }
            case ServerStep::Kind::HoldOpen: {
                char buffer[4096];
                while (wait_readable(connection)) {
                    const ssize_t got = ::recv(connection, buffer, sizeof buffer, 0);
                    // Reads until end of stream, a real error, a timeout or a stop; EINTR and
                    // EAGAIN keep it reading.
                    if (got == 0 || (got < 0 && errno != EINTR && errno != EAGAIN)) break;
                }
                break;
            }
        }
    }
    return true;
}

void ScriptServer::serve() {
    for (const ServerScript& script : scripts_) {
        // A timeout or stop leaves later scripts unserved but still sets done_.
        if (!wait_readable(listener_)) break;
        const int connection = ::accept(listener_, nullptr, nullptr);
        if (connection < 0) break;
        prepare_connection(connection);
        // The result goes unchecked: an early end only closes this connection, and the next script
        // is still served.
        run_script(connection, script);
        ::close(connection);
    }
    {
        std::lock_guard lock(mutex_);
        // Set even when scripts were skipped, and signalled so wait_until_done returns.
        done_ = true;
    }
    changed_.notify_all();
}

}  // namespace kelvo::testing
