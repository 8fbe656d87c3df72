// Signals sent to the program from outside: kill's TERM, INT and QUIT, and HUP when the terminal
// goes away. Each ends the session the orderly way, so the handler does nothing but write the
// signal's number into a pipe; a thread passes it to the main loop as an input message.
#pragma once

#include <signal.h>

#include <thread>

#include "result.h"
#include "term/input_channel.h"

namespace kelvo {

// The signals that end a session cleanly.
inline constexpr int kEndingSignals[] = {SIGTERM, SIGINT, SIGQUIT, SIGHUP};

// The exit status of a run ended by a signal, as shells report it.
inline int exit_status_for_signal(int number) { return 128 + number; }

class OutsideSignals {
public:
    OutsideSignals() = default;
    // Puts the earlier handling back and ends the thread.
    ~OutsideSignals();
    OutsideSignals(const OutsideSignals&) = delete;
    OutsideSignals& operator=(const OutsideSignals&) = delete;

    // Catches the ending signals from now on, sending each to the channel, which must outlive
    // this. Only one may be started in a process at a time.
    Status start(InputChannel& channel);
    // Safe to call more than once.
    void stop();

private:
    std::thread thread_;
    int read_end_ = -1;
    bool installed_ = false;
    struct sigaction saved_[std::size(kEndingSignals)] {};
};

}  // namespace kelvo
