/*
 * Records steady-clock times of the first and last non-empty pieces, so completed can derive
 * seconds: pieces at 2.0 s and 5.5 s give 3.5.
 */
#include "backend/piece_times.h"

namespace kelvo {

OnText PieceTimes::noting(const OnText& target) {
    // The callback captures this and a reference to target, so both must outlive it.
    return [this, &target](std::string_view piece) {
        if (!piece.empty()) {
            const auto now = Clock::now();
            if (!first_) first_ = now;
            last_ = now;
        }
        target(piece);
    };
}

std::optional<Usage> PieceTimes::completed(std::optional<Usage> usage) const {
    if (!usage) return usage;
    if (!usage->seconds && first_ && last_) {
        usage->seconds = std::chrono::duration<double>(*last_ - *first_).count();
    }
    return usage;
}

}  // namespace kelvo
