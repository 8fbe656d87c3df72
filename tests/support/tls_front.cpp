#include "support/tls_front.h"

#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <cstdlib>
#include <thread>

namespace kelvo::testing {
namespace {

// A port nobody listens on right now: bound to port 0, read back, closed.
std::uint16_t free_port() {
    // sin_port stays zero from the value-initialisation, so bind asks the kernel for any free port
    // and getsockname reads back which one it chose.
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
    ::close(fd);
    return ntohs(address.sin_port);
}

// Whether something listens on the loopback port, read from the kernel's table rather than by
// connecting: a test connection would reach the test server behind the front and use up one of
// its scripted connections.
bool is_listening(std::uint16_t port) {
    std::ifstream table("/proc/net/tcp");
    char wanted[16];
    // /proc/net/tcp writes the local address as hex IP, a colon and four upper-case hex digits of
    // the port, so port 8080 is looked for as ":1F90".
    std::snprintf(wanted, sizeof wanted, ":%04X", port);
    for (std::string line; std::getline(table, line);) {
        std::istringstream fields(line);
        std::string slot, local, remote, state;
        fields >> slot >> local >> remote >> state;
        // The fourth field is the socket state, and 0A means listening; matching the end of the
        // local field keeps the same port in a remote address from counting.
        if (local.ends_with(wanted) && state == "0A") return true;
    }
    return false;
}

}  // namespace

bool tls_front_available() {
    // command -v output is thrown away; only the exit status, zero when both tools are on PATH, is
    // used.
    return std::system("command -v socat >/dev/null 2>&1 && command -v openssl >/dev/null 2>&1") == 0;
}

TlsFront::TlsFront(std::uint16_t backend_port) {
    if (!tls_front_available()) return;
    const std::string cert = folder_ / "cert.pem";
    const std::string key = folder_ / "key.pem";
    const std::string make_certificate = "openssl req -x509 -newkey rsa:2048 -nodes -keyout " + key + " -out " + cert +
                                         " -days 1 -subj /CN=localhost -addext subjectAltName=IP:127.0.0.1"
                                         " >/dev/null 2>&1";
    // -nodes leaves the key unencrypted so socat can load it without a passphrase, and the IP
    // subjectAltName lets a client that checks names accept 127.0.0.1.
    if (std::system(make_certificate.c_str()) != 0) return;
    port_ = free_port();
    // fork makes socat serve each accepted connection in its own child so the listener stays up,
    // and verify=0 stops it asking the client for a certificate.
    const std::string listen = "OPENSSL-LISTEN:" + std::to_string(port_) + ",bind=127.0.0.1,reuseaddr,fork,verify=0,cert=" +
                               cert + ",key=" + key;
    const std::string target = "TCP:127.0.0.1:" + std::to_string(backend_port);
    const pid_t pid = ::fork();
    // The strings are built before fork so the child only has to exec; _exit(127) ends a child
    // whose exec failed without running the parent's destructors.
    if (pid == 0) {
        ::execlp("socat", "socat", listen.c_str(), target.c_str(), static_cast<char*>(nullptr));
        ::_exit(127);
    }
    if (pid < 0) return;
    pid_ = pid;
    // Waits at most 200 × 25 ms = 5 s; the constructor returns after that even if socat never
    // started listening.
    for (int tries = 0; tries < 200 && !is_listening(port_); ++tries) {
        std::this_thread::sleep_for(std::chrono::milliseconds(25));
    }
}

TlsFront::~TlsFront() {
    // pid_ is -1 when no child was forked; waitpid reaps the child after SIGTERM so it does not
    // linger as a zombie.
    if (pid_ <= 0) return;
    ::kill(pid_, SIGTERM);
    ::waitpid(pid_, nullptr, 0);
}

}  // namespace kelvo::testing
