// The header of the normal layout: the page bar with the alert counter, the row of number keys,
// and the date row with its counters.
#pragma once

#include <cstddef>
#include <string>

#include "ui/page.h"

namespace kelvo {

// " ! 2 alerts " or, short, " ! 2 ".
std::string alert_counter_text(std::size_t alerts, bool short_form);

struct PageBarPlan {
    bool full_names = true;
    std::string counter;  // empty when there is nothing needing attention
};

// Full names when they fit beside the counter; the counter's short form only when even the
// short names leave no room for the long one.
PageBarPlan plan_page_bar(int width, std::size_t alerts);

}  // namespace kelvo
