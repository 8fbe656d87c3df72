// Crash reports: what was happening when an internal failure struck, appended to a log file
// that the program never removes.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "store/environment.h"

namespace kelvo {

// The crash log beside the data file when its folder exists; otherwise
// "kelvo-crash-{pid}.log" in TMPDIR, the system's per-user temporary folder, or /tmp.
std::string crash_report_file(const std::string& crash_log, const Environment& env);

// One entry: the product line and time stamp, the activity, the last keys, the details (or
// "(no details)" when there are none), and an empty line.
std::string crash_report_entry(std::string_view time_stamp, std::string_view activity,
                               const std::vector<std::string>& last_keys, std::string_view details);

// Appends the entry to `path`, never through a link and never into anything but a regular
// file; a new file is private (0600). Returns the text to show the user: the path, or
// "{path} (the report could not be written: {reason})".
std::string append_crash_report(const std::string& path, std::string_view entry);

}  // namespace kelvo
