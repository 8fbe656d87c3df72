/*
 * Runs the interactive session's single loop over the application. Each turn keeps mouse reporting
 * in step with the setting, draws a frame if one is owed and 30 ms have passed since the last,
 * waits briefly for input, then applies background job events, the minute clock, window size
 * changes, a requested shell hand-over and any request to repaint everything. Input comes as byte
 * chunks decoded into keys, as a signal, or as an end of input; the last two end the loop at once.
 * redraw_pending_ is the flag every step sets and only a drawn frame clears. Exceptions from key
 * handling or drawing are caught and may become a LoopEnd failure message.
 */
#include "session/main_loop.h"

#include <utility>

#include "app/app_keys.h"
#include "date/clock.h"
#include "screens/app_screen.h"
#include "session/crash_handling.h"
#include "session/settle.h"
#include "sys/internal_failure.h"
#include "term/terminal_output.h"
#include "term/window_size.h"

namespace kelvo {
namespace {

constexpr auto kFrameInterval = std::chrono::milliseconds(30);
constexpr auto kTickInterval = std::chrono::milliseconds(250);
constexpr auto kSizeInterval = std::chrono::seconds(1);
// While a frame is owed the wait is 10 ms, so the 30 ms spacing between frames is kept closely;
// when idle it is 40 ms.
constexpr auto kWaitWithFrameOwed = std::chrono::milliseconds(10);
constexpr auto kIdleWait = std::chrono::milliseconds(40);
constexpr auto kSignalAfterEnd = std::chrono::milliseconds(200);

// "YYYY-MM-DDTHH:MM": changes once a minute, by the clock or the fixed test time.
std::string current_minute(const kelvo::Clock& clock) { return now(clock).substr(0, 16); }

}  // namespace

// last_frame_ starts at the clock's epoch, so the first turn draws at once; minute_shown_ starts
// at the current minute, so the first tick does not redraw for it.
MainLoop::MainLoop(App& app, TerminalSession& terminal, InputChannel& input, JobRunner& jobs, HandOverSteps hand_over)
    : app_(app), terminal_(terminal), input_(input), jobs_(jobs), hand_over_steps_(std::move(hand_over)),
      last_tick_(Clock::now()), last_size_(Clock::now()), minute_shown_(current_minute(app.run.clock)) {}

void MainLoop::keep_mouse_in_step() {
    // Checked on every turn, so a key that switches the mouse setting takes effect before the next
    // frame is drawn.
    if (terminal_.mouse_on() != app_.stored.screen.mouse) terminal_.set_mouse(app_.stored.screen.mouse);
}

std::optional<std::string> MainLoop::draw_if_due() {
    // Example: a change 12 ms after the last frame is not drawn yet; it is retried on a later
    // turn, after a wait of at most 10 ms.
    if (!redraw_pending_ || Clock::now() - last_frame_ < kFrameInterval) return std::nullopt;
    // A new Screen is made at the current size for every frame, so a size change is drawn in full.
    Screen screen(app_.run.screen_width, app_.run.screen_height);
    std::optional<CursorPos> cursor;
    try {
        cursor = make_frame(app_, screen);
    } catch (...) {
        record_caught_failure();
        // The message becomes the LoopEnd failure, which ends the session.
        return "drawing failed; see " + report_internal_failure(app_, "drawing the screen");
    }
    write_terminal(renderer_.render(std::move(screen), cursor, app_.run.caps.true_colour));
    redraw_pending_ = false;
    last_frame_ = Clock::now();
    // After the frame, so a bell does not tear it.
    if (!app_.loop.pending_output.empty()) {
        // Written after the frame and cleared so it is sent once.
        write_terminal(app_.loop.pending_output);
        app_.loop.pending_output.clear();
    }
    return std::nullopt;
}

std::optional<std::string> MainLoop::handle_key_guarded(const KeyEvent& key) {
    try {
        handle_key(app_, key);
    } catch (...) {
        record_caught_failure();
        // The result is passed on as is: nullopt lets the loop go on, a message ends it;
        // internal_errors_ counts across all keys of the session.
        return after_key_failure(app_, key, internal_errors_);
    }
    return std::nullopt;
}

std::optional<std::string> MainLoop::handle_bytes(const std::string& bytes) {
    // decoder_ lives as long as the loop, and a held escape left in it is handed out later by
    // flush_escape when no input arrives.
    const std::vector<KeyEvent> keys = decode_input(decoder_, bytes);
    for (const KeyEvent& key : keys) {
        if (std::optional<std::string> failure = handle_key_guarded(key)) return failure;
        // Keys that follow a quit in the same chunk are not handled.
        if (app_.loop.quit) break;
    }
    // A chunk that decoded to no key asks for no frame.
    if (!keys.empty()) redraw_pending_ = true;
    return std::nullopt;
}

void MainLoop::tick() {
    // Runs at most once every 250 ms; between those times a call returns at once.
    if (Clock::now() - last_tick_ < kTickInterval) return;
    last_tick_ = Clock::now();
    const std::string minute = current_minute(app_.run.clock);
    if (minute != minute_shown_) {
        minute_shown_ = minute;
        // Done once per new minute.
        measure_offset(app_.run.clock);
        // A new minute repaints only when the clock is shown.
        if (app_.stored.screen.clock != ClockStyle::Off) redraw_pending_ = true;
    }
    // Arriving replies show their running seconds; other work shows its progress.
    if (replies_arriving(app_.open) > 0 || jobs_.running() > 0) redraw_pending_ = true;
}

void MainLoop::check_size() {
    // Polled at most once a second here; hand_over calls adopt_window_size directly, past this
    // limit.
    if (Clock::now() - last_size_ < kSizeInterval) return;
    adopt_window_size();
}

void MainLoop::adopt_window_size() {
    last_size_ = Clock::now();
    const WindowSize size = window_size();
    if (size.columns != app_.run.screen_width || size.rows != app_.run.screen_height) {
        app_.run.screen_width = size.columns;
        app_.run.screen_height = size.rows;
        redraw_pending_ = true;
    }
}

void MainLoop::hand_over() {
    // The request is moved out and the optional reset before the shell runs, so the same request
    // is not carried out again on the next turn.
    const HandOverRequest request = std::move(*app_.loop.hand_over);
    app_.loop.hand_over.reset();
    const StatusMessage back = carry_out_hand_over(request, hand_over_steps_);
    // The window may have changed while the shell had it, and the screen holds the shell's text.
    adopt_window_size();
    renderer_.forget_previous();
    redraw_pending_ = true;
    // Set after the screen state is reset, so the status shows in the first frame after the shell.
    set_status(app_, back.text, back.kind);
}

LoopEnd MainLoop::end_at_once(std::optional<int> signal_number) {
    // What has arrived of the replies is taken in first, so it is kept.
    apply_waiting_events(app_, jobs_);
    // Events are applied before quit_now, so the session ends with every event that had arrived.
    quit_now(app_);
    return LoopEnd{std::nullopt, signal_number};
}

LoopEnd MainLoop::run() {
    while (!app_.loop.quit) {
        keep_mouse_in_step();
        if (std::optional<std::string> failure = draw_if_due()) return LoopEnd{failure, std::nullopt};

        // An empty result means the wait timed out with nothing received.
        const std::optional<InputMessage> message = input_.receive(redraw_pending_ ? kWaitWithFrameOwed : kIdleWait);
        if (message && message->kind == InputMessage::Kind::Bytes) {
            if (std::optional<std::string> failure = handle_bytes(message->text)) return LoopEnd{failure, std::nullopt};
            if (app_.loop.quit) break;
        } else if (message && message->kind == InputMessage::Kind::Signal) {
            return end_at_once(message->signal_number);
        } else if (message) {
            // The end of input or a read error (the terminal went away): nobody is left to ask.
            // A closed terminal also sends a hang-up signal, which may follow just behind.
            std::optional<int> signal_number;
            // Waits up to 200 ms for a signal; any other message received here is dropped.
            if (std::optional<InputMessage> next = input_.receive(kSignalAfterEnd);
                next && next->kind == InputMessage::Kind::Signal) {
                signal_number = next->signal_number;
            }
            return end_at_once(signal_number);
        } else if (std::optional<KeyEvent> esc = flush_escape(decoder_)) {
            if (std::optional<std::string> failure = handle_key_guarded(*esc)) return LoopEnd{failure, std::nullopt};
            redraw_pending_ = true;
        }
        // Applied on every turn, with or without input, so background work shows without a key
        // press.
        if (apply_waiting_events(app_, jobs_)) redraw_pending_ = true;
        tick();
        check_size();
        // Handled after the other checks and before the next turn's draw.
        if (app_.loop.hand_over) hand_over();
        // The flag is cleared here so one request gives one full repaint.
        if (app_.loop.redraw_all) {
            app_.loop.redraw_all = false;
            renderer_.forget_previous();
            redraw_pending_ = true;
        }
    }
    // A quit by the application: neither a failure nor a signal.
    return LoopEnd{};
}

}  // namespace kelvo
