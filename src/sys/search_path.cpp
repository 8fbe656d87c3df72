/*
 * Checks files with stat and finds a program by trying each colon-separated entry of a search path
 * value, in order. The check is passed in as a function, file_facts by default. A name holding a
 * slash is only checked, never searched for.
 */
#include "sys/search_path.h"

#include <sys/stat.h>

namespace kelvo {

FileFacts file_facts(const std::string& path) {
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return {};
    return {true, (info.st_mode & (S_IXUSR | S_IXGRP | S_IXOTH)) != 0};
}

std::optional<std::string> find_program(std::string_view name, const std::optional<std::string>& search_path,
                                        const FileLookup& lookup, EmptyPathEntry empty_entry) {
    if (name.find('/') != std::string_view::npos) {
        std::string path(name);
        if (lookup(path).regular) return path;
        return std::nullopt;
    }
    if (!search_path || name.empty()) return std::nullopt;
    const std::string_view entries = *search_path;
    std::size_t start = 0;
    // The test is <=, so an empty entry after a trailing colon is still seen: for "a:" the loop
    // tries "a", then "" at start 2, which equals the size.
    while (start <= entries.size()) {
        std::size_t end = entries.find(':', start);
        if (end == std::string_view::npos) end = entries.size();
        std::string_view folder = entries.substr(start, end - start);
        if (folder.empty() && empty_entry == EmptyPathEntry::CurrentFolder) folder = ".";
        if (!folder.empty()) {
            std::string candidate(folder);
            // A folder that already ends in '/' gets no second one.
            if (candidate.back() != '/') candidate += '/';
            candidate += name;
            const FileFacts facts = lookup(candidate);
            if (facts.regular && facts.executable) return candidate;
        }
        start = end + 1;
    }
    return std::nullopt;
}

}  // namespace kelvo
