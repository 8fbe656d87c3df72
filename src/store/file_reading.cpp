/*
 * Reads a whole file into a string with open and read in 64 KiB chunks. On failure it returns the
 * system's error text with errno, so callers can tell a missing file (ENOENT) from other errors.
 */
#include "store/file_reading.h"
#include "text/error_text.h"

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

#include "store/safe_write.h"

namespace kelvo {

Result<std::string, FileReadFailure> read_whole_file(const std::string& path) {
    int fd;
    do {
        fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) return FileReadFailure{error_text(errno), errno};
    std::string bytes;
    char buffer[65536];
    for (;;) {
        const ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got > 0) {
            bytes.append(buffer, static_cast<std::size_t>(got));
            continue;
        }
        if (got == 0) break;
        // Interrupted reads are retried; any other error closes the descriptor before returning.
        if (errno == EINTR) continue;
        const int error = errno;
        ::close(fd);
        return FileReadFailure{error_text(error), error};
    }
    ::close(fd);
    return bytes;
}

}  // namespace kelvo
