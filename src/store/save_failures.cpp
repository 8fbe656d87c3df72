/*
 * Keeps at most one failure message per save kind in a sorted map, so first() returns the failure
 * of the smallest kind key.
 */
#include "store/save_failures.h"

#include <utility>

namespace kelvo {

void SaveFailures::record(const std::string& kind, std::string message) {
    failures_[kind] = std::move(message);
}

void SaveFailures::clear(const std::string& kind) { failures_.erase(kind); }

std::optional<SaveFailures::Entry> SaveFailures::first() const {
    if (failures_.empty()) return std::nullopt;
    const auto& [kind, message] = *failures_.begin();
    return Entry{kind, message};
}

}  // namespace kelvo
