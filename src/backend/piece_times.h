// When the pieces of a reply came: the first and the last, so that a reply's speed is known even
// from a server that tells only how many tokens it sent.
#pragma once

#include <chrono>
#include <optional>

#include "backend/backend.h"

namespace kelvo {

class PieceTimes {
public:
    // Passes each piece on to `target`, noting when it came. Empty pieces are not noted.
    OnText noting(const OnText& target);

    // The server's figures with the seconds from the first piece to the last put in where the
    // server gave none; none when the server sent no figures.
    std::optional<Usage> completed(std::optional<Usage> usage) const;

private:
    using Clock = std::chrono::steady_clock;
    std::optional<Clock::time_point> first_;
    std::optional<Clock::time_point> last_;
};

}  // namespace kelvo
