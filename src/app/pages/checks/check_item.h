// One finding of the Checks page: what it is, why it matters and where it can be dealt with.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "ui/page.h"

namespace kelvo {

enum class CheckKind { Bad, Warn, Info, Good };

struct CheckItem {
    std::string title;
    std::string detail;
    CheckKind kind = CheckKind::Info;
    std::optional<Page> target;  // Sessions, Servers, Models or Settings

    bool operator==(const CheckItem&) const = default;
};

// Bad and Warn items ask the user to act; notes and good news do not.
inline bool needs_attention(CheckKind kind) { return kind == CheckKind::Bad || kind == CheckKind::Warn; }

// What the header's alert counter shows.
struct AlertCount {
    std::size_t alerts = 0;
    bool any_bad = false;
};

inline AlertCount count_alerts(const std::vector<CheckItem>& items) {
    AlertCount count;
    for (const CheckItem& item : items) {
        if (needs_attention(item.kind)) ++count.alerts;
        if (item.kind == CheckKind::Bad) count.any_bad = true;
    }
    return count;
}

}  // namespace kelvo
