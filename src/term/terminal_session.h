// The full screen: saving the terminal's modes, raw mode, the exact sequences written on the
// way in and out, and the mouse switch.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "result.h"
#include "term/stty.h"

namespace kelvo {

// Alternate screen on, automatic wrap off, bracketed paste on, focus reporting on, attributes
// reset, screen cleared.
inline constexpr std::string_view kEnterFullScreen = "\x1b[?1049h\x1b[?7l\x1b[?2004h\x1b[?1004h\x1b[0m\x1b[2J";
// Attributes reset, mouse off, focus reporting off, bracketed paste off, automatic wrap on,
// cursor shown, alternate screen off.
inline constexpr std::string_view kLeaveFullScreen =
    "\x1b[0m\x1b[?1006l\x1b[?1000l\x1b[?1004l\x1b[?2004l\x1b[?7h\x1b[?25h\x1b[?1049l";
// Button events in the SGR encoding.
inline constexpr std::string_view kMouseOn = "\x1b[?1000h\x1b[?1006h";
inline constexpr std::string_view kMouseOff = "\x1b[?1006l\x1b[?1000l";

// How the session reaches the terminal; tests give it stand-ins.
struct TerminalAccess {
    SttyRunner stty;
    std::function<Status(std::string_view bytes)> write;
    // The restore guard: started with the saved modes right after they were read and before raw
    // mode is set, and told that all is well when the full screen is left for the last time.
    // Either may be empty (no guard).
    std::function<void(const std::string& saved_state)> start_guard;
    std::function<void()> finish_guard;
};

// stty on standard input and write_terminal, without a restore guard (see guarded_terminal).
TerminalAccess real_terminal();

enum class LeaveReason {
    Exit,      // the last time: the restore guard is finished too
    HandOver,  // a shell gets the terminal for a while; the guard stays in place
};

class TerminalSession {
public:
    TerminalSession();
    explicit TerminalSession(TerminalAccess access);
    // Leaves the full screen for good if that has not happened yet.
    ~TerminalSession();
    TerminalSession(const TerminalSession&) = delete;
    TerminalSession& operator=(const TerminalSession&) = delete;

    // Saves the modes (stty -g), starts the restore guard, sets raw mode, writes the entering
    // sequence and switches the mouse on when asked. The error is the short technical text
    // (e.g. "stty -g printed nothing"); the caller turns it into the start-up message.
    Status enter_full_screen(bool mouse);

    // Only when active: writes the leaving sequence and restores the saved modes. Failures are
    // ignored, as nothing better can be done on the way out. The leaving sequence is written at
    // most once per entering.
    void leave_full_screen(LeaveReason reason = LeaveReason::Exit);

    // After a hand-over: raw mode again, the entering sequence, and the mouse as it was.
    Status resume_full_screen();

    // Writes the mouse sequence only when it differs from the last one written.
    Status set_mouse(bool on);

    bool active() const { return active_; }
    bool mouse_on() const { return mouse_on_; }
    const std::string& saved_state() const { return saved_state_; }

private:
    Status set_raw_mode_and_draw();

    TerminalAccess access_;
    std::string saved_state_;
    bool active_ = false;
    bool mouse_on_ = false;
    bool mouse_before_hand_over_ = false;
    bool guard_running_ = false;
};

}  // namespace kelvo
