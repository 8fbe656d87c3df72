// Reading a descriptor to its end, but never more than a limit, so a stream that does not end
// (or ends too late) cannot use up memory.
#pragma once

#include <cstddef>
#include <string>

namespace kelvo {

struct LimitedRead {
    std::string bytes;
    bool over_limit = false;  // more than the limit came: bytes holds limit + 1 of them
    int error_number = 0;     // a read failed (errno); bytes holds what came before
};

// Reads until the end of input, a failed read, or one byte more than `limit`.
LimitedRead read_up_to_limit(int fd, std::size_t limit);

}  // namespace kelvo
