#include "session/run_backend.h"
#include "session/interactive_run.h"

#include <unistd.h>

#include "app/code/code_runs.h"
#include "app/saving.h"
#include "cli/console.h"
#include "cli/exit_status.h"
#include "session/crash_handling.h"
#include "session/hand_over.h"
#include "session/main_loop.h"
#include "session/start_app.h"
#include "sys/internal_failure.h"
#include "term/caps_reader.h"
#include "term/keyboard_reader.h"
#include "term/outside_signals.h"
#include "term/restore_guard.h"
#include "term/window_size.h"

namespace kelvo {
namespace {

// The full screen, the keyboard and the loop, with the application built and the lock held.
int run_session(App& app, TerminalSession& terminal, const StartOptions& options) {
    if (Status entered = terminal.enter_full_screen(app.stored.screen.mouse); !entered) {
        print_error("cannot set up the terminal: " + entered.error() + ". Run it in a terminal (or use -d to print a page).");
        return kExitError;
    }
    InputChannel input;
    KeyboardReader reader;
    if (Status started = reader.start(input); !started) {
        terminal.leave_full_screen();
        print_error("cannot read the keyboard: " + started.error());
        return kExitError;
    }

    // Without it, kill or a closed terminal would leave the terminal raw and the replies unsaved;
    // the session goes on without it rather than not at all.
    OutsideSignals signals;
    [[maybe_unused]] const Status watching = signals.start(input);

    JobRunner jobs(run_backend(options.demo, true));
    const LoopEnd end =
        MainLoop(app, terminal, input, jobs, terminal_hand_over_steps(terminal, reader, app.run.env)).run();
    signals.stop();
    reader.stop();
    terminal.leave_full_screen();
    end_code_runs(app);

    int status = end.signal_number ? exit_status_for_signal(*end.signal_number) : kExitSuccess;
    if (end.failure) {
        print_error(*end.failure);
        status = kExitError;
    }
    if (!app.stored.save_failures.empty()) {
        print_error(save_failure_text(app.stored.save_failures));
        status = kExitError;
    }
    return status;
}

// A failure outside key handling and drawing: the terminal comes back before anything is said.
int end_after_internal_failure(App& app, TerminalSession& terminal, std::optional<LockGuard>& lock) {
    end_code_runs(app);
    terminal.leave_full_screen();
    const std::string report = report_internal_failure(app, "running");
    print_error("an internal error stopped the program. Chats are saved after every change. Details: " + report);
    if (lock) lock->release();
    if (!app.stored.save_failures.empty()) print_error(save_failure_text(app.stored.save_failures));
    return kExitError;
}

}  // namespace

int run_interactive(const StartOptions& options) {
    // Checked before anything is read, so a piped run touches no file.
    if (!::isatty(STDIN_FILENO) || !::isatty(STDOUT_FILENO)) {
        print_error("standard input and output must be a terminal (use -d to print a page as text).");
        return kExitError;
    }
    const TerminalCaps caps = read_caps();
    const WindowSize size = window_size();
    auto app = start_app(options, AppSetup{RunKind{true, options.demo}, caps, size.columns, size.rows});
    if (!app) return report_start_error(app.failure());
    // Taken before the terminal is touched, so a refused second copy leaves it as it was.
    Result<std::optional<LockGuard>> lock = take_run_lock(*app);
    if (!lock) {
        print_error(lock.error());
        return kExitError;
    }

    install_crash_handling(*app);
    TerminalSession terminal(guarded_terminal(*lock ? (*lock)->path() : ""));
    int status = kExitSuccess;
    try {
        status = run_session(*app, terminal, options);
    } catch (...) {
        record_caught_failure();
        return end_after_internal_failure(*app, terminal, *lock);
    }
    if (*lock) (*lock)->release();
    return status;
}

}  // namespace kelvo
