/*
 * Builds crash reports and appends them to a log. `crash_report_file` chooses the path (the
 * configured log when its folder exists, else a per-process file in a temporary folder),
 * `crash_report_entry` formats one entry, and `append_crash_report` opens the file in a way that
 * refuses anything but a regular file, writes the entry and turns any failure into text for the
 * user.
 */
#include "store/crash_report.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>

#include "product.h"
#include "result.h"
#include "store/path_parts.h"
#include "text/error_text.h"
#include "sys/write_whole.h"

namespace kelvo {
namespace {

std::string temporary_folder(const Environment& env) {
    // Any non-empty TMPDIR is taken as it is; it is not checked to be a folder.
    if (std::optional<std::string> tmpdir = env.non_empty("TMPDIR")) return *tmpdir;
#ifdef _CS_DARWIN_USER_TEMP_DIR
    char buffer[PATH_MAX];
    // `confstr` counts the terminating NUL in its length: 0 or 1 means no usable value, and a
    // length above the buffer's size means the value was cut off. In both cases /tmp is used;
    // otherwise the NUL is dropped.
    const std::size_t length = ::confstr(_CS_DARWIN_USER_TEMP_DIR, buffer, sizeof buffer);
    if (length > 1 && length <= sizeof buffer) return std::string(buffer, length - 1);
#endif
    return "/tmp";
}

Status written_status(int fd, std::string_view bytes) {
    if (write_whole(fd, bytes)) return {};
    return fail(error_text(errno));
}

// Opens the report for appending: an existing regular file as it is, or a new private one.
// Links, folders and devices are refused: a report must never land in some other file.
Result<int> open_report(const std::string& path) {
    struct stat info;
    int fd = -1;
    // A failed `lstat` other than ENOENT leaves fd at -1, and its errno becomes the reported
    // reason.
    if (::lstat(path.c_str(), &info) == 0) {
        if (!S_ISREG(info.st_mode)) {
            return fail(path + " is not an ordinary file (a link, a folder or a device); nothing was written to it");
        }
        // O_NOFOLLOW: a link put there since the look above is refused too.
        do {
            fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_NOFOLLOW | O_CLOEXEC);
        } while (fd < 0 && errno == EINTR);
    } else if (errno == ENOENT) {
        do {
            // O_EXCL makes the open fail if anything, a link included, has appeared at the path
            // since the `lstat`; EINTR is retried.
            fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        } while (fd < 0 && errno == EINTR);
    }
    if (fd < 0) return fail(error_text(errno));
    return fd;
}

}  // namespace

std::string crash_report_file(const std::string& crash_log, const Environment& env) {
    // A bare file name is used as it is. A path with a folder is kept only when that folder
    // exists; otherwise pid 4242 gives "kelvo-crash-4242.log" in the temporary folder.
    const bool has_folder = crash_log.find('/') != std::string::npos;
    if (!has_folder || is_folder(folder_of(crash_log))) return crash_log;
    return join_path(temporary_folder(env), "kelvo-crash-" + std::to_string(::getpid()) + ".log");
}

std::string crash_report_entry(std::string_view time_stamp, std::string_view activity,
                               const std::vector<std::string>& last_keys, std::string_view details) {
    std::string keys;
    for (const std::string& key : last_keys) {
        // The keys are joined by single spaces, oldest first as given.
        if (!keys.empty()) keys += ' ';
        keys += key;
    }
    std::string entry = std::string(kProductName) + " " + kShortVersion + " (alpha, built " + kBuildDate + ")";
    entry += " crashed at ";
    entry += time_stamp;
    entry += "\nWhile: ";
    entry += activity;
    entry += "\nLast keys: " + keys + "\n";
    entry += details.empty() ? std::string_view("(no details)") : details;
    entry += "\n\n";
    return entry;
}

std::string append_crash_report(const std::string& path, std::string_view entry) {
    Result<int> opened = open_report(path);
    Status written = opened ? written_status(*opened, entry) : Status(opened.failure());
    // A close error replaces the status only when the write succeeded, and EINTR from `close` is
    // not counted as failure.
    if (opened && ::close(*opened) != 0 && errno != EINTR && written) written = fail(error_text(errno));
    if (!written) return path + " (the report could not be written: " + written.error() + ")";
    return path;
}

}  // namespace kelvo
