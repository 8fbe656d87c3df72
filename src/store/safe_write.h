// Writing files so that a crash, a full disk or a failed call never leaves one half-written:
// the bytes go to a private temporary file beside the target, which is flushed and then
// renamed over it.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

#include "result.h"

namespace kelvo {

// Replaces the file at `path` (through symbolic links: the link's target is replaced and the
// link kept) with `bytes`. Missing folders are created with mode 0700; an existing file keeps
// its permissions, a new one gets 0600. On failure the old file is untouched, no temporary
// file is left behind, and the error is the operating system's text (such as "Permission
// denied"); callers show it as path ": " text.
Status write_file_safely(const std::string& path, std::string_view bytes);

// A last look at the bytes before they may replace the file; a failure keeps the old file and
// is returned as it is.
using CheckBeforeReplacing = std::function<Status()>;

// As above, with the check made before the temporary file replaces the file. For a long text it
// runs while the disk takes the temporary file, so the check costs no time of its own.
Status write_file_safely(const std::string& path, std::string_view bytes, const CheckBeforeReplacing& check);

// Copies the file at `path` (through symbolic links) to its name followed by ".bak" in the
// same folder, always with mode 0600. A file that does not exist has nothing to keep: success,
// and nothing is written. Errors are the operating system's text, as above.
Status keep_backup(const std::string& path);

// Creates `folder` and any missing parents with mode 0700; an existing folder is fine.
Status make_private_folders(const std::string& folder);

// Failures that tests inject into the writing routines to show what a failing disk does.
// All zero in the program. Process-wide and unsynchronised: set only while no file is being
// written, and reset afterwards.
struct SafeWriteFaults {
    int write_error = 0;                 // errno of the write that reaches write_error_after bytes
    std::size_t write_error_after = 0;   // bytes accepted before write_error strikes
    bool write_accepts_nothing = false;  // every write accepts zero bytes
    std::size_t write_chunk = 0;         // when not 0, each write accepts at most this many bytes
    int interruptions = 0;               // in each write, each step of writing, setting the mode and
                                         // flushing is interrupted (EINTR) this many times first
    int fsync_error = 0;                 // errno of every flush of a temporary file
    int rename_error = 0;                // errno of every rename
};

SafeWriteFaults& safe_write_faults();

}  // namespace kelvo
