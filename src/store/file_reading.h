// Reading a whole file, with the reason when it cannot be read.
#pragma once

#include <string>

#include "result.h"

namespace kelvo {

struct FileReadFailure {
    std::string message;  // the system's text, such as "Permission denied"
    int error_number = 0;
};

Result<std::string, FileReadFailure> read_whole_file(const std::string& path);

}  // namespace kelvo
