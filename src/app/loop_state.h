// What the main loop reads after each key and keeps from one frame to the next.
#pragma once

#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "app/click_target.h"
#include "app/code/code_run_state.h"

namespace kelvo {

inline constexpr std::size_t kKeyLogLength = 40;

struct LoopState {
    std::deque<std::string> key_log;  // the last keys, for a crash report
    bool focused = true;
    bool redraw_all = false;
    bool quit = false;
    bool splash = false;          // the start-up splash screen shows until the next key
    bool splash_preview = false;  // the Settings page shows the splash picture once
    std::optional<HandOverRequest> hand_over;  // the main loop hands the terminal to a shell
    std::string pending_output;  // written to the terminal after the next frame (the bell, copies)
    std::vector<ClickTarget> click_targets;  // of the last drawn frame
};

}  // namespace kelvo
