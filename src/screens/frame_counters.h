// The figures the header and the sidebar show.
#pragma once

#include <cstddef>

#include "app/app.h"
#include "ui/frame_extras.h"

namespace kelvo {

struct FrameCounters {
    std::size_t saved_chats = 0;
    std::size_t open_chats = 0;
    std::size_t servers = 0;
    std::size_t online = 0;  // servers whose last check got an answer
    std::size_t unread = 0;  // open chats with an unread reply
    std::size_t alerts = 0;  // Checks items needing attention
    bool alert_is_problem = false;
};

FrameCounters frame_counters(const App& app, const FrameExtras& extras);

}  // namespace kelvo
