// One loop owns the application: it decodes keys, hands them over, and draws at most one frame
// every 30 ms, only when something changed.
#pragma once

#include <chrono>
#include <optional>
#include <string>

#include "app/app.h"
#include "jobs/job_runner.h"
#include "keys/input_decoder.h"
#include "session/hand_over.h"
#include "term/input_channel.h"
#include "term/terminal_session.h"
#include "ui/render.h"

namespace kelvo {

// Why the loop ended; a message means the run failed.
struct LoopEnd {
    std::optional<std::string> failure;
    std::optional<int> signal_number;  // ended by a signal from outside
};

class MainLoop {
public:
    MainLoop(App& app, TerminalSession& terminal, InputChannel& input, JobRunner& jobs, HandOverSteps hand_over);

    LoopEnd run();

private:
    using Clock = std::chrono::steady_clock;

    void keep_mouse_in_step();
    std::optional<std::string> draw_if_due();
    // Hands the keys of one chunk to the application; a message when the run must end.
    std::optional<std::string> handle_bytes(const std::string& bytes);
    std::optional<std::string> handle_key_guarded(const KeyEvent& key);
    void tick();
    void check_size();
    void adopt_window_size();
    // Gives the terminal to a shell as the application asked, then takes it back.
    void hand_over();
    // Ends the session without asking anything, keeping what the replies have brought.
    LoopEnd end_at_once(std::optional<int> signal_number);

    App& app_;
    TerminalSession& terminal_;
    InputChannel& input_;
    JobRunner& jobs_;
    HandOverSteps hand_over_steps_;
    InputDecoder decoder_;
    FrameRenderer renderer_;
    bool redraw_pending_ = true;
    Clock::time_point last_frame_{};
    Clock::time_point last_tick_;
    Clock::time_point last_size_;
    std::string minute_shown_;
    int internal_errors_ = 0;
};

}  // namespace kelvo
