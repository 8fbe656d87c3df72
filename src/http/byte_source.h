// Where the bytes of a response come from: the connected socket, or curl's standard output.
#pragma once

#include <cstddef>

#include "http/exchange_error.h"
#include "result.h"

namespace kelvo {

class ByteSource {
public:
    virtual ~ByteSource() = default;
    // Reads what is available, up to size bytes (size > 0), waiting only until something
    // arrives. Returns 0 at the end of the stream.
    virtual Result<std::size_t, ExchangeError> read_some(char* buffer, std::size_t size) = 0;
};

}  // namespace kelvo
