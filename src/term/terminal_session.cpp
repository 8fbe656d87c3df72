/*
 * Drives the terminal through the injected TerminalAccess. enter_full_screen saves the modes with
 * stty -g, starts the restore guard once, then sets raw mode and writes the entering sequence.
 * leave_full_screen undoes that, and resume_full_screen redoes it after a hand-over without saving
 * the modes again. active_ and mouse_on_ record what has been written, so each sequence goes out
 * only when the state changes.
 */
#include "term/terminal_session.h"

#include <utility>

#include "term/terminal_output.h"
#include "text/utf8.h"

namespace kelvo {
namespace {

// Raw mode without echo; "min 0 time 1" lets a read return after a tenth of a second even when no
// byte came.
const std::vector<std::string> kRawMode = {"raw", "-echo", "min", "0", "time", "1"};

}  // namespace

TerminalAccess real_terminal() {
    TerminalAccess access;
    access.stty = run_stty;
    access.write = write_terminal;
    return access;
}

TerminalSession::TerminalSession() : TerminalSession(real_terminal()) {}

TerminalSession::TerminalSession(TerminalAccess access) : access_(std::move(access)) {}

TerminalSession::~TerminalSession() { leave_full_screen(LeaveReason::Exit); }

Status TerminalSession::enter_full_screen(bool mouse) {
    if (active_) return {};  // a second stty -g would save raw mode as the state to restore
    const Result<std::string> saved = access_.stty({"-g"});
    if (!saved) return saved.failure();
    saved_state_ = std::string(trim_white_space(*saved));
    if (saved_state_.empty()) return fail("stty -g printed nothing");

    // The restore guard starts here, before raw mode, so that it can always put these modes back.
    if (!guard_running_ && access_.start_guard) {
        access_.start_guard(saved_state_);
        guard_running_ = true;
    }

    if (Status drawn = set_raw_mode_and_draw(); !drawn) return drawn;
    if (mouse) return set_mouse(true);
    return {};
}

Status TerminalSession::set_raw_mode_and_draw() {
    if (const Result<std::string> raw = access_.stty(kRawMode); !raw) return raw.failure();
    active_ = true;
    // The entering sequence does not switch the mouse on, so a later set_mouse(true) still writes
    // its sequence.
    mouse_on_ = false;
    const Status written = access_.write(kEnterFullScreen);
    if (!written) {
        // Do not leave a half-set-up terminal behind.
        active_ = false;
        access_.stty({saved_state_});
    }
    return written;
}

void TerminalSession::leave_full_screen(LeaveReason reason) {
    if (active_) {
        active_ = false;
        // Kept so that resume_full_screen can switch the mouse back on after a hand-over.
        mouse_before_hand_over_ = mouse_on_;
        mouse_on_ = false;  // the leaving sequence switches it off
        access_.write(kLeaveFullScreen);
        access_.stty({saved_state_});
    }
    // A hand-over keeps the guard running, so the terminal is still restored if this process dies
    // while the shell runs.
    if (reason == LeaveReason::Exit && guard_running_) {
        guard_running_ = false;
        if (access_.finish_guard) access_.finish_guard();
    }
}

Status TerminalSession::resume_full_screen() {
    if (active_) return {};
    if (saved_state_.empty()) return fail("the terminal was never set up");
    if (Status drawn = set_raw_mode_and_draw(); !drawn) return drawn;
    if (mouse_before_hand_over_) return set_mouse(true);
    return {};
}

Status TerminalSession::set_mouse(bool on) {
    if (on == mouse_on_) return {};
    const Status written = access_.write(on ? kMouseOn : kMouseOff);
    if (written) mouse_on_ = on;
    return written;
}

}  // namespace kelvo
