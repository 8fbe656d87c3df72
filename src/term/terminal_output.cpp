#include "term/terminal_output.h"

#include <cerrno>
#include <cstdio>
#include <system_error>
#include <mutex>
#include <poll.h>
#include <string>
#include <unistd.h>

namespace kelvo {

Status write_all_bytes(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t written = ::write(fd, bytes.data(), bytes.size());
        if (written < 0) {
            if (errno == EINTR) continue;
            if (errno == EAGAIN || errno == EWOULDBLOCK) {
                // A non-blocking descriptor that is full: wait until it takes bytes again.
                pollfd ready{fd, POLLOUT, 0};
                ::poll(&ready, 1, 100);
                continue;
            }
            return fail(std::generic_category().message(errno));
        }
        if (written == 0) return fail("nothing could be written");
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
    return {};
}

Status write_terminal(std::string_view bytes) {
    static std::mutex terminal;
    const std::lock_guard<std::mutex> lock(terminal);
    // Anything still buffered by stdio goes out first, so the order on screen is the order of calls.
    std::fflush(stdout);
    return write_all_bytes(STDOUT_FILENO, bytes);
}

}  // namespace kelvo
