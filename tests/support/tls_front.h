// A real TLS endpoint on loopback for the https tests: socat with a self-signed certificate made
// at test time, passing every connection on to a plain test server.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <string>

#include "support/temp_folder.h"

namespace kelvo::testing {

class TlsFront {
public:
    // Forwards to 127.0.0.1:backend_port. started() says whether socat and openssl were there.
    explicit TlsFront(std::uint16_t backend_port);
    ~TlsFront();
    TlsFront(const TlsFront&) = delete;
    TlsFront& operator=(const TlsFront&) = delete;

    bool started() const { return pid_ > 0; }
    std::string url() const { return "https://127.0.0.1:" + std::to_string(port_); }

private:
    TempFolder folder_;
    pid_t pid_ = -1;
    std::uint16_t port_ = 0;
};

// True when socat and openssl can be run here.
bool tls_front_available();

}  // namespace kelvo::testing
