// The status line above the hints: the one message of the last action, else a failed save, else
// the demo banner, else the table page's description line.
#pragma once

#include <optional>

#include "app/app.h"
#include "ui/frame_extras.h"
#include "ui/frame_layout.h"

namespace kelvo {

inline constexpr const char* kDemoBanner = "DEMO DATA: nothing is saved (run without -D for your own chats)";

// The role a status message of the kind is drawn in.
StyleRole status_role(StatusKind kind);

// What the status line shows, or nothing.
std::optional<PageLine> status_line(const App& app, const FrameExtras& extras, FrameMode mode);

}  // namespace kelvo
