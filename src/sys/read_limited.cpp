/*
 * Reads in chunks into one string until end of input, a failed read, or limit + 1 bytes; that one
 * extra byte is how overflow is told apart.
 */
#include "sys/read_limited.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>

namespace kelvo {

LimitedRead read_up_to_limit(int fd, std::size_t limit) {
    LimitedRead read;
    char buffer[65536];
    while (read.bytes.size() <= limit) {
        // With limit 10 and 8 bytes held, this asks for 3.
        const std::size_t want = std::min(sizeof buffer, limit + 1 - read.bytes.size());
        const ssize_t got = ::read(fd, buffer, want);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) {
            read.error_number = errno;
            return read;
        }
        if (got == 0) break;
        read.bytes.append(buffer, static_cast<std::size_t>(got));
    }
    read.over_limit = read.bytes.size() > limit;
    return read;
}

}  // namespace kelvo
