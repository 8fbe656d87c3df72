// Finding a program the way a shell would, from the PATH value the caller read.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace kelvo {

// What the search needs to know of a path.
struct FileFacts {
    bool regular = false;     // a regular file (links followed)
    bool executable = false;  // any of its execute permission bits is set
};
using FileLookup = std::function<FileFacts(const std::string& path)>;

// The facts of the file system.
FileFacts file_facts(const std::string& path);

// What an empty entry of a search path means. Code runs skip it, so that nothing is ever run
// from whatever folder Kelvo was started in; elsewhere it is the current folder, as for a shell.
enum class EmptyPathEntry { Skipped, CurrentFolder };

// A name holding '/' is found when it names a regular file. Otherwise each entry of the search
// path is tried in order, joined with the name; the first regular file with an execute bit set
// is the answer. Without a search path nothing is found.
std::optional<std::string> find_program(std::string_view name, const std::optional<std::string>& search_path,
                                        const FileLookup& lookup = file_facts,
                                        EmptyPathEntry empty_entry = EmptyPathEntry::Skipped);

}  // namespace kelvo
