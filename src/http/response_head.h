// The head of an HTTP response: status line and headers, with interim 1xx heads skipped.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "http/response_reader.h"

namespace kelvo {

inline constexpr std::size_t kMaxHeadBytes = 65536;

struct StatusLine {
    std::uint16_t status = 0;
    std::string reason;

    bool operator==(const StatusLine&) const = default;
};

struct ResponseHead {
    std::uint16_t status = 0;
    std::string reason;
    std::vector<std::pair<std::string, std::string>> headers;  // names lower-cased, in arrival order

    // The value of the first header of that (lower-case) name.
    std::optional<std::string_view> header(std::string_view name) const;
};

Result<StatusLine, ExchangeError> parse_status_line(std::string_view line);

// Reads heads until a final one: 101 and every status outside 100-199 are final, other 1xx heads
// are read and dropped. The status lines and header lines of all heads together may not exceed
// kMaxHeadBytes (line endings not counted).
Result<ResponseHead, ExchangeError> read_response_head(ResponseReader& reader);

}  // namespace kelvo
