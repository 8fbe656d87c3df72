// What the Summary page keeps between frames: the figures of the last count, and the number of
// the count asked for last.
#pragma once

#include <cstdint>
#include <optional>

#include "jobs/summary_count.h"

namespace kelvo {

struct SummaryState {
    std::optional<SummaryFigures> figures;  // none until the first count arrives
    std::uint64_t latest_count = 0;         // the number of the count asked for last
};

}  // namespace kelvo
