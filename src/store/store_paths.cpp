/*
 * Works out every path the program uses from the command-line name or the environment, then checks
 * that the name can be a file. The settings, sessions, lock and crash-log paths are all derived
 * from the chosen data file and the environment in StorePaths::from. real_path finds the file that
 * a write must replace, using realpath, readlink on dangling links, and the parent folder when the
 * file does not exist yet.
 */
#include "store/store_paths.h"

#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <vector>

#include "store/path_parts.h"

namespace kelvo {

namespace {

// Empty when the path is missing or not a symbolic link. readlink writes no terminator and may cut
// the target short, so the buffer is one byte larger than lstat's size; PATH_MAX is used when
// lstat reports a size of 0.
std::optional<std::string> link_target(const std::string& path) {
    struct stat info;
    if (::lstat(path.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) return std::nullopt;
    std::vector<char> buffer(info.st_size > 0 ? static_cast<std::size_t>(info.st_size) + 1 : PATH_MAX);
    for (;;) {
        const ssize_t length = ::readlink(path.c_str(), buffer.data(), buffer.size());
        if (length < 0) return std::nullopt;
        // A length equal to the buffer size means the target may have been cut off.
        if (static_cast<std::size_t>(length) < buffer.size()) {
            return std::string(buffer.data(), static_cast<std::size_t>(length));
        }
        // The link grew since lstat; try again with more room.
        buffer.resize(buffer.size() * 2);
    }
}

// "/data///" becomes "/data", for the suggested name in the folder message.
std::string without_trailing_slashes(const std::string& name) {
    std::size_t end = name.size();
    while (end > 0 && name[end - 1] == '/') --end;
    return name.substr(0, end);
}

// Checks that `name` can be the data file: not empty, not a folder, and ending in an ordinary
// file name.
Status check_data_file_name(const std::string& name) {
    if (name.empty()) return fail("the data file name is empty");
    // Checked first, so an existing folder gets the message that suggests "<folder>/kelvo.json".
    if (is_folder(name)) {
        return fail(name + " is a folder, not a file (give -f the name of the data file, such as " +
                    without_trailing_slashes(name) + "/kelvo.json)");
    }
    const std::string last = file_name_of(name);
    // A trailing slash can only name a folder, never a file to write.
    if (last == "/" || last == "." || last == ".." || name.back() == '/') {
        return fail(name + " is not a file name");
    }
    return {};
}

Result<std::string> choose_data_file(std::optional<std::string> given, const Environment& env) {
    // Precedence: the given name, then KELVO_FILE, then XDG_DATA_HOME (only when absolute), then
    // HOME.
    if (given) return std::move(*given);
    if (auto file = env.non_empty("KELVO_FILE")) return std::move(*file);
    if (auto data_home = env.non_empty("XDG_DATA_HOME"); data_home && data_home->front() == '/') {
        return join_path(*data_home, "kelvo/kelvo.json");
    }
    if (auto home = env.non_empty("HOME")) return join_path(*home, ".local/share/kelvo/kelvo.json");
    return fail("cannot find a place for the data file: HOME is not set (use -f FILE)");
}

// "chats.json" -> "chats.settings"; a name without an extension gets one added.
std::string with_settings_extension(const std::string& data_file) {
    // rfind takes the last dot: "a.b.json" gives "a.b.settings". A dot at 0 (".kelvo") counts as
    // no extension, giving ".kelvo.settings"; name_start turns the dot's position into an offset
    // in the full path.
    const std::string name = file_name_of(data_file);
    const std::size_t dot = name.rfind('.');
    const std::size_t name_start = data_file.size() - name.size();
    if (dot == std::string::npos || dot == 0) return data_file + ".settings";
    return data_file.substr(0, name_start + dot) + ".settings";
}

// The settings file lies beside the data file only when neither XDG_CONFIG_HOME (absolute) nor
// HOME is set.
std::string choose_settings_file(const std::string& data_file, const Environment& env) {
    if (auto config_home = env.non_empty("XDG_CONFIG_HOME"); config_home && config_home->front() == '/') {
        return join_path(*config_home, "kelvo/settings");
    }
    if (auto home = env.non_empty("HOME")) return join_path(*home, ".config/kelvo/settings");
    return with_settings_extension(data_file);
}

}  // namespace

Result<StorePaths> StorePaths::from(std::optional<std::string> data_file_name, const Environment& env) {
    Result<std::string> chosen = choose_data_file(std::move(data_file_name), env);
    if (!chosen) return fail(chosen.error());
    if (Status checked = check_data_file_name(*chosen); !checked) return fail(checked.error());

    StorePaths paths;
    paths.data_file = std::move(*chosen);
    paths.settings_file = choose_settings_file(paths.data_file, env);
    paths.data_folder = folder_of(paths.data_file);
    const std::string name = file_name_of(paths.data_file);
    // Two data files in one folder must never share chats.
    paths.sessions_folder = join_path(paths.data_folder, name == "kelvo.json" ? "sessions" : name + ".sessions");
    // Taken from the resolved path, so two names reaching the same file through a link share one
    // lock.
    paths.lock_file = real_path(paths.data_file) + ".lock";
    paths.crash_log = join_path(paths.data_folder, "crash.log");
    return paths;
}

Result<StorePaths> StorePaths::for_demo(const Environment& env) {
    return from(std::string(demo_data_file_name), env);
}

std::optional<std::string> canonical_path(const std::string& path) {
    // With a null buffer, realpath allocates the result with malloc, so it is released with free;
    // it fails when the path does not exist.
    char* resolved = ::realpath(path.c_str(), nullptr);
    if (resolved == nullptr) return std::nullopt;
    std::string result(resolved);
    std::free(resolved);
    return result;
}

std::string real_path(const std::string& path) {
    if (auto resolved = canonical_path(path)) return *resolved;
    if (auto target = link_target(path)) {
        // A relative target is joined to the link's folder, where the system resolves it.
        std::string full = (!target->empty() && target->front() == '/') ? *target : join_path(folder_of(path), *target);
        // The target itself may not exist yet, so only its folder is made canonical.
        if (auto folder = canonical_path(folder_of(full))) return join_path(*folder, file_name_of(full));
        return full;
    }
    if (auto parent = canonical_path(folder_of(path))) return join_path(*parent, file_name_of(path));
    return path;
}

}  // namespace kelvo
