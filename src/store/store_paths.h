// Where the program keeps its files, worked out once at start from the command line and the
// environment, and the real path that writing a file must replace.
#pragma once

#include <optional>
#include <string>

#include "result.h"
#include "store/environment.h"

namespace kelvo {

// All paths are byte strings as the operating system gives them. Built once, then read-only.
struct StorePaths {
    std::string data_file;        // the JSON data file as configured (not resolved)
    std::string settings_file;    // the screen settings file
    std::string data_folder;      // the data file's folder, "." when it has none
    std::string sessions_folder;  // the folder of chat files
    std::string lock_file;        // real path of the data file + ".lock"
    std::string crash_log;        // data folder + "crash.log"

    // The paths for a data file named on the command line (-f or the operand), or, without
    // one, from KELVO_FILE, XDG_DATA_HOME or HOME. Fails with the start-up message when no
    // place can be found or the name cannot be a file.
    static Result<StorePaths> from(std::optional<std::string> data_file_name, const Environment& env);

    // The paths of demo mode, which reads and writes none of them.
    static Result<StorePaths> for_demo(const Environment& env);
};

// The name of the data file in demo mode.
inline constexpr const char* demo_data_file_name = "kelvo-demo.json";

// The path with every link, "." and ".." resolved, when it exists.
std::optional<std::string> canonical_path(const std::string& path);

// The path that writing `path` must replace: the canonical path when the file exists; for a
// dangling symbolic link, its target (relative targets taken from the link's folder) with the
// target's folder made canonical when possible; otherwise the canonical parent folder joined
// with the file name, or `path` unchanged when even the parent cannot be resolved.
std::string real_path(const std::string& path);

}  // namespace kelvo
