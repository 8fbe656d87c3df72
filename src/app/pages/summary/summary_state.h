// What the Summary page keeps between frames: where it is scrolled, the figures of the last count,
// and the number of the count asked for last.
#pragma once

#include <cstdint>
#include <optional>

#include "jobs/summary_count.h"

namespace kelvo {

struct SummaryPageState {
    int scroll = 0;                         // the drawing clamps it to the end
    std::optional<SummaryFigures> figures;  // none until the first count arrives
    std::uint64_t latest_count = 0;         // the number of the count asked for last
};

}  // namespace kelvo
