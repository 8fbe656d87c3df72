/*
 * Calls write until every byte is out, dropping the written prefix each time and retrying
 * interrupted writes.
 */
#include "sys/write_whole.h"

#include <unistd.h>

#include <cerrno>

namespace kelvo {

bool write_whole(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t written = ::write(fd, bytes.data(), bytes.size());
        if (written < 0 && errno == EINTR) continue;
        if (written < 0) return false;
        // A write of zero bytes would make the loop spin forever, so it fails with EIO.
        if (written == 0) {
            errno = EIO;
            return false;
        }
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
    return true;
}

}  // namespace kelvo
