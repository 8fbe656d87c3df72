// How a request to a model server failed, in words for the user.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace kelvo {

struct RequestError {
    std::string message;                 // a finished sentence for the status line
    std::optional<std::uint16_t> status; // only when the server answered with a non-success status

    bool operator==(const RequestError&) const = default;
};

}  // namespace kelvo
