#include "store/safe_write.h"
#include "text/error_text.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <system_error>
#include <thread>

#include "store/path_parts.h"
#include "store/store_paths.h"

namespace kelvo {

namespace {

// Numbers the temporary files of this process so that two writes never pick the same name.
std::atomic<unsigned long long> temporary_counter{0};

Failure os_failure(int error_number) { return fail(error_text(error_number)); }

// One call to write a file: the system calls with the faults a test asked for.
class FileWriter {
public:
    FileWriter() : faults_(safe_write_faults()) {
        write_interruptions_ = chmod_interruptions_ = sync_interruptions_ = faults_.interruptions;
    }

    ssize_t write(int fd, const char* data, std::size_t size) {
        if (take(write_interruptions_)) return -1;
        if (faults_.write_accepts_nothing) return 0;
        if (faults_.write_chunk != 0 && size > faults_.write_chunk) size = faults_.write_chunk;
        if (faults_.write_error != 0) {
            if (written_ >= faults_.write_error_after) {
                errno = faults_.write_error;
                return -1;
            }
            if (size > faults_.write_error_after - written_) size = faults_.write_error_after - written_;
        }
        const ssize_t result = ::write(fd, data, size);
        if (result > 0) written_ += static_cast<std::size_t>(result);
        return result;
    }

    int fchmod(int fd, mode_t mode) {
        if (take(chmod_interruptions_)) return -1;
        return ::fchmod(fd, mode);
    }

    // The platform's full flush to stable storage where it has one, else fsync.
    int flush(int fd) {
        if (take(sync_interruptions_)) return -1;
        if (faults_.fsync_error != 0) {
            errno = faults_.fsync_error;
            return -1;
        }
#ifdef F_FULLFSYNC
        if (::fcntl(fd, F_FULLFSYNC) == 0) return 0;
        if (errno == EINTR) return -1;
        // Some file systems refuse the full flush; a plain one is the best they offer.
#endif
        return ::fsync(fd);
    }

    int rename(const char* from, const char* to) {
        if (faults_.rename_error != 0) {
            errno = faults_.rename_error;
            return -1;
        }
        return ::rename(from, to);
    }

private:
    static bool take(int& interruptions) {
        if (interruptions <= 0) return false;
        --interruptions;
        errno = EINTR;
        return true;
    }

    const SafeWriteFaults& faults_;
    std::size_t written_ = 0;
    int write_interruptions_ = 0;
    int chmod_interruptions_ = 0;
    int sync_interruptions_ = 0;
};

Status write_all(FileWriter& writer, int fd, std::string_view bytes) {
    const char* data = bytes.data();
    std::size_t left = bytes.size();
    while (left > 0) {
        const ssize_t written = writer.write(fd, data, left);
        if (written < 0) {
            if (errno == EINTR) continue;
            return os_failure(errno);
        }
        // A write that takes nothing would loop for ever; treat it as a failing device.
        if (written == 0) return os_failure(EIO);
        data += written;
        left -= static_cast<std::size_t>(written);
    }
    return {};
}

Status set_mode(FileWriter& writer, int fd, mode_t mode) {
    while (writer.fchmod(fd, mode) != 0) {
        if (errno != EINTR) return os_failure(errno);
    }
    return {};
}

Status flush(FileWriter& writer, int fd) {
    while (writer.flush(fd) != 0) {
        if (errno != EINTR) return os_failure(errno);
    }
    return {};
}

// Texts at least this long are checked on this thread while another waits for the flush.
constexpr std::size_t kCheckWhileFlushing = 256 * 1024;

// Flushes the file and makes the check; the check's failure comes first.
Status flush_while_checking(FileWriter& writer, int fd, std::size_t size, const CheckBeforeReplacing& check) {
    if (!check) return flush(writer, fd);
    if (size >= kCheckWhileFlushing) {
        Status flushed;
        std::thread flusher;
        try {
            flusher = std::thread([&] { flushed = flush(writer, fd); });
        } catch (const std::system_error&) {
            // No thread to be had: one after the other, below.
        }
        if (flusher.joinable()) {
            Status checked = check();
            flusher.join();
            return !checked ? checked : flushed;
        }
    }
    if (Status checked = check(); !checked) return checked;
    return flush(writer, fd);
}

// Once the temporary file exists: fill it, give it its mode, make it durable,
// close it and put it in place.
Status fill_and_rename(FileWriter& writer, int fd, const std::string& temporary, const std::string& target,
                       std::string_view bytes, mode_t mode, const CheckBeforeReplacing& check) {
    Status status = write_all(writer, fd, bytes);
    if (status && mode != 0600) status = set_mode(writer, fd, mode);
    if (status) status = flush_while_checking(writer, fd, bytes.size(), check);
    if (::close(fd) != 0 && status) status = os_failure(errno);
    if (status && writer.rename(temporary.c_str(), target.c_str()) != 0) status = os_failure(errno);
    return status;
}

// Replaces `target`, a real path, through a fresh temporary file beside it with `mode`.
Status replace_file(const std::string& target, std::string_view bytes, mode_t mode, const CheckBeforeReplacing& check) {
    FileWriter writer;
    const unsigned long long number = temporary_counter.fetch_add(1);
    const std::string temporary = join_path(folder_of(target), file_name_of(target) + "." +
                                                                    std::to_string(::getpid()) + "." +
                                                                    std::to_string(number) + ".tmp");
    int fd;
    do {
        fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    } while (fd < 0 && errno == EINTR);
    // Nothing was created (an existing file of that name is someone else's): nothing to remove.
    if (fd < 0) return os_failure(errno);

    Status status = fill_and_rename(writer, fd, temporary, target, bytes, mode, check);
    if (!status) ::unlink(temporary.c_str());
    return status;
}

// Creates `folder` and any missing parents with mode 0700.
Status make_folders(const std::string& folder) {
    struct stat info;
    if (::stat(folder.c_str(), &info) == 0) return S_ISDIR(info.st_mode) ? Status{} : os_failure(ENOTDIR);
    if (errno != ENOENT) return os_failure(errno);
    const std::string parent = folder_of(folder);
    if (parent != folder) {
        if (Status made = make_folders(parent); !made) return made;
    }
    if (::mkdir(folder.c_str(), 0700) != 0) {
        const int error_number = errno;
        // Someone else may have made it in the meantime.
        if (error_number == EEXIST && ::stat(folder.c_str(), &info) == 0 && S_ISDIR(info.st_mode)) return {};
        return os_failure(error_number);
    }
    return {};
}

// Makes a finished rename durable; a failure only loses durability, so it is ignored.
void flush_folder(const std::string& folder) {
    FileWriter writer;
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    while (writer.flush(fd) != 0 && errno == EINTR) {
    }
    ::close(fd);
}

// Reads the whole file; sets `missing` instead of failing when it does not exist.
Result<std::string> read_whole_file(const std::string& path, bool& missing) {
    missing = false;
    int fd;
    do {
        fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) {
        if (errno == ENOENT) {
            missing = true;
            return std::string();
        }
        return os_failure(errno);
    }
    std::string contents;
    char buffer[65536];
    for (;;) {
        const ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got < 0) {
            if (errno == EINTR) continue;
            const int error_number = errno;
            ::close(fd);
            return os_failure(error_number);
        }
        if (got == 0) break;
        contents.append(buffer, static_cast<std::size_t>(got));
    }
    ::close(fd);
    return contents;
}

}  // namespace

Status make_private_folders(const std::string& folder) { return make_folders(folder); }


SafeWriteFaults& safe_write_faults() {
    static SafeWriteFaults faults;
    return faults;
}

Status write_file_safely(const std::string& path, std::string_view bytes) { return write_file_safely(path, bytes, {}); }

Status write_file_safely(const std::string& path, std::string_view bytes, const CheckBeforeReplacing& check) {
    const std::string target = real_path(path);
    if (Status made = make_folders(folder_of(target)); !made) return made;

    mode_t mode = 0600;
    struct stat info;
    if (::stat(target.c_str(), &info) == 0) mode = info.st_mode & 0777;

    if (Status replaced = replace_file(target, bytes, mode, check); !replaced) return replaced;
    flush_folder(folder_of(target));
    return {};
}

Status keep_backup(const std::string& path) {
    const std::string target = real_path(path);
    bool missing = false;
    Result<std::string> contents = read_whole_file(target, missing);
    if (!contents) return fail(contents.error());
    if (missing) return {};
    return replace_file(target + ".bak", *contents, 0600, {});
}

}  // namespace kelvo
