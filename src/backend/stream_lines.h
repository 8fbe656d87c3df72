// Splits a streamed reply's body into lines as the bytes arrive. A line is handed on the moment
// its line feed is in, whatever the transfer framing did to it on the way. A line that lies whole
// in the connection's buffer (nearly all of them: servers send a line or an event per chunk) is
// read where it lies; only a line split between reads or chunks is put together in a buffer here.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "http/http_response.h"
#include "http/request_error.h"
#include "result.h"

namespace kelvo {

// No line may take more bytes than this, line feed included; memory stays bounded by it.
inline constexpr std::size_t kMaxStreamLineBytes = 16u << 20;

inline constexpr const char* kStreamLineTooLong =
    "The server sent one line longer than 16 MiB without a line break; Kelvo stopped listening. "
    "What arrived is kept.";

class StreamLines {
public:
    explicit StreamLines(ResponseBody& body) : body_(body) {}

    // The next line with invalid UTF-8 replaced and white space trimmed (it may be empty);
    // nothing at the end of the body. A failure is the user's sentence; a cancelled request
    // fails with "Cancelled" or simply ends, so callers look at the cancel handle.
    // The view stays valid until the next call.
    Result<std::optional<std::string_view>, RequestError> next();

private:
    std::optional<std::string_view> finish_line(std::string_view line);

    ResponseBody& body_;
    std::string partial_;        // the start of a line split between views of the body
    bool partial_given_ = false;  // partial_ was handed on as a line: empty it at the next call
    std::string decoded_;        // a line whose invalid UTF-8 had to be replaced
};

}  // namespace kelvo
