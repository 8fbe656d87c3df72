#include "store/program_search.h"

#include <sys/stat.h>

#include <string>

namespace kelvo {
namespace {

bool can_run(const std::string& path) {
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return false;
    return (info.st_mode & (S_IXUSR | S_IXGRP | S_IXOTH)) != 0;
}

}  // namespace

bool find_program(std::string_view name, const Environment& env) {
    if (name.empty()) return false;
    if (name.find('/') != std::string_view::npos) return can_run(std::string(name));
    // A shell takes an empty entry, and no PATH at all, as the current folder.
    const std::string entries = env.text("PATH").value_or("");
    std::size_t start = 0;
    while (start <= entries.size()) {
        std::size_t end = entries.find(':', start);
        if (end == std::string::npos) end = entries.size();
        std::string candidate = entries.substr(start, end - start);
        if (candidate.empty()) candidate = ".";
        if (candidate.back() != '/') candidate += '/';
        candidate += name;
        if (can_run(candidate)) return true;
        start = end + 1;
    }
    return false;
}

}  // namespace kelvo
