// What the frame shows that the application state does not hold by itself. The caller fills it
// for each frame:
//  - alerts and alert_is_problem: from the Checks page's items (the bad and warning items, and
//    whether any of them is bad); 0 hides the alert counter;
//  - description: on the Sessions, Servers and Models pages, the table's query line while a
//    search or filter is set (role info), else the page's own line (role dim); ignored on the
//    other pages;
//  - note: a short text the page wants right-aligned on the status row (such as "3 of 12").
#pragma once

#include <cstddef>
#include <optional>
#include <string>

#include "ui/look.h"

namespace kelvo {

// A line of text with the role it is drawn in.
struct PageLine {
    std::string text;
    StyleRole role = StyleRole::Dim;

    bool operator==(const PageLine&) const = default;
};

struct FrameExtras {
    std::size_t alerts = 0;
    bool alert_is_problem = false;
    std::optional<PageLine> description;
    std::string note;
};

}  // namespace kelvo
