/*
 * Makes the private folder that code blocks are written to in a temporary root, names the block
 * files in it, and removes it again. The folder name joins the process id, the nanosecond part of
 * the clock and an attempt number, and up to twenty attempt numbers are tried when the name is
 * taken. Each code file gets a trailing line feed before it is written through
 * `write_file_safely`.
 */
#include "store/code_files.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <ctime>
#include <filesystem>

#include "store/path_parts.h"
#include "store/safe_write.h"
#include "text/error_text.h"

namespace kelvo {
namespace {

constexpr int kFolderAttempts = 20;

}  // namespace

std::string private_folder_name(long pid, long nanos, int attempt) {
    return "kelvo-" + std::to_string(pid) + "-" + std::to_string(nanos) + "-" + std::to_string(attempt);
}

std::string temporary_root(const std::optional<std::string>& tmpdir) {
    // TMPDIR must be set, non-empty, absolute and an existing folder. For example "tmp" or
    // "/no/such" both give "/tmp".
    if (tmpdir && !tmpdir->empty() && tmpdir->front() == '/' && is_folder(*tmpdir)) return *tmpdir;
    return "/tmp";
}

Result<std::string> make_private_folder(const std::string& root) {
    // It is zeroed first, so if `clock_gettime` fails the nanoseconds are 0.
    struct timespec now {};
    ::clock_gettime(CLOCK_REALTIME, &now);
    return make_private_folder(root, static_cast<long>(::getpid()), static_cast<long>(now.tv_nsec));
}

Result<std::string> make_private_folder(const std::string& root, long pid, long nanos) {
    // "/tmp/" is used as it is, "/tmp" gets a slash, and an empty root becomes "/".
    const std::string parent = !root.empty() && root.back() == '/' ? root : root + "/";
    for (int attempt = 0; attempt < kFolderAttempts; ++attempt) {
        const std::string path = parent + private_folder_name(pid, nanos, attempt);
        // `mkdir` fails when the name exists, so the folder made here is always new. EEXIST moves
        // on to the next attempt number (0 to 19) with the same pid and nanoseconds; any other
        // error stops at once.
        if (::mkdir(path.c_str(), 0700) == 0) {
            // The umask may have taken bits away; the owner needs them all and nobody else any.
            ::chmod(path.c_str(), 0700);
            return path;
        }
        if (errno != EEXIST) return fail(error_text(errno));
    }
    return fail("cannot make a private temporary folder");
}

void remove_private_folder(const std::string& folder) {
    if (folder.empty()) return;
    std::error_code ignored;
    // The error_code overload keeps `remove_all` from throwing.
    std::filesystem::remove_all(folder, ignored);
}

std::string code_file_name(std::size_t number, std::string_view extension) {
    return "block-" + std::to_string(number) + "." + std::string(extension);
}

Result<std::string> write_code_file(const std::string& folder, std::size_t number, std::string_view extension,
                                    std::string_view code) {
    const std::string path = folder + "/" + code_file_name(number, extension);
    std::string text(code);
    // Some interpreters ignore a last line without its line feed.
    if (text.empty() || text.back() != '\n') text += '\n';
    if (Status written = write_file_safely(path, text); !written) return fail(path + ": " + written.error());
    return path;
}

}  // namespace kelvo
