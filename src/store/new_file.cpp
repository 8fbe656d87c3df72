#include "store/new_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "text/error_text.h"

namespace kelvo {

Status write_new_file(const std::string& path, std::string_view bytes) {
    int fd;
    do {
        fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) return fail(error_text(errno));

    int error_number = 0;
    for (std::size_t done = 0; done < bytes.size() && error_number == 0;) {
        const ssize_t written = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (written < 0 && errno == EINTR) continue;
        if (written < 0) error_number = errno;
        // A device that takes nothing would keep this loop going for ever.
        if (written == 0) error_number = EIO;
        if (written > 0) done += static_cast<std::size_t>(written);
    }
    while (error_number == 0) {
#ifdef F_FULLFSYNC
        if (::fcntl(fd, F_FULLFSYNC) == 0) break;
        if (errno == EINTR) continue;
        // Some file systems refuse the full flush; a plain one is the best they offer.
#endif
        if (::fsync(fd) == 0) break;
        if (errno != EINTR) error_number = errno;
    }
    if (::close(fd) != 0 && error_number == 0 && errno != EINTR) error_number = errno;
    if (error_number == 0) return {};
    ::unlink(path.c_str());
    return fail(error_text(error_number));
}

}  // namespace kelvo
