/*
 * Reads a picture file the user picked. is_picture_file tests only the first
 * kPictureSignatureBytes of a regular file against the known signatures. read_picture_file checks
 * the path with stat, reads the whole file within kPictureLimit, reads the header for the kind and
 * the size in pixels, and fills a Picture with the name, media type, byte count and SHA-256 hash.
 * Each failure returns a finished sentence naming the path as shown_path prints it.
 */
#include "exchange/picture_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "exchange/text_file.h"
#include "exchange/user_paths.h"
#include "store/file_reading.h"
#include "text/digit_groups.h"
#include "text/picture_header.h"
#include "text/sha256.h"

namespace kelvo {

bool is_picture_file(const std::string& path) {
    // O_NONBLOCK keeps the open of a FIFO from waiting for a writer before fstat can find that it
    // is not a regular file.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) return false;
    struct stat info {};
    char first[kPictureSignatureBytes];
    std::size_t got = 0;
    // For anything that is not a regular file, got stays 0, and an empty view is no picture.
    if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode)) {
        while (got < sizeof first) {
            const ssize_t read = ::read(fd, first + got, sizeof first - got);
            if (read < 0 && errno == EINTR) continue;
            // End of file or an error stops the loop, and the bytes read so far are tested, so a
            // file shorter than the signature is judged on what it has.
            if (read <= 0) break;
            got += static_cast<std::size_t>(read);
        }
    }
    ::close(fd);
    return picture_kind_of(std::string_view(first, got)).has_value();
}

Result<PictureFile> read_picture_file(const std::string& path) {
    const std::string shown = shown_path(path);
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) return fail("Cannot open " + shown + ": " + file_error_text(errno) + ".");
    if (S_ISDIR(info.st_mode)) return fail(shown + " is a folder, not a file.");
    if (!S_ISREG(info.st_mode)) return fail(shown + " is not an ordinary file.");
    // Shared by the size check from stat and the check after reading, so both report the same way
    // with the size each one found.
    const auto too_large = [&](std::uint64_t size) {
        return fail(shown + " is " + group_digits(size) + " bytes; a picture may be at most " +
                    group_digits(kPictureLimit) + " bytes.");
    };
    if (static_cast<std::uint64_t>(info.st_size) > kPictureLimit) return too_large(static_cast<std::uint64_t>(info.st_size));
    auto bytes = read_whole_file(path);
    if (!bytes) return fail("Cannot read " + shown + ": " + file_error_text(bytes.failure().error_number) + ".");
    // The file may have grown since its size was looked at.
    if (bytes->size() > kPictureLimit) return too_large(bytes->size());
    const std::optional<PictureHeader> header = read_picture_header(*bytes);
    // A missing header is told apart: a file with no picture signature at all, or one that starts
    // right but whose pixel size cannot be read.
    if (!header) {
        const std::optional<PictureKind> kind = picture_kind_of(*bytes);
        if (!kind) return fail(shown + " is not a PNG, JPEG, GIF or WebP picture.");
        return fail(shown + " starts like a " + std::string(picture_kind_name(*kind)) +
                    " picture, but its size in pixels cannot be read.");
    }
    PictureFile file;
    file.picture.name = file_display_name(path);
    file.picture.type = std::string(picture_media_type(header->kind));
    file.picture.width = header->width;
    file.picture.height = header->height;
    file.picture.bytes = bytes->size();
    file.picture.sha256 = sha256_hex(*bytes);
    // The bytes are moved only after their size and hash have been taken.
    file.bytes = std::move(bytes.value());
    return file;
}

}  // namespace kelvo
