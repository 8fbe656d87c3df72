/*
 * Writes crash reports from the app's paths, clock and environment, and limits how many
 * key-handling failures one session absorbs. It also takes the data-file lock for live interactive
 * runs and installs a process-wide failure recorder. write_report is shared by the key-failure
 * path and the installed recorder.
 */
#include "session/crash_handling.h"

#include <vector>

#include "date/clock.h"
#include "store/crash_report.h"
#include "sys/internal_failure.h"

namespace kelvo {
namespace {

// With a tolerance of 2, the first two failures only set the status line and increment the
// counter; the third ends the run.
constexpr int kKeyFailuresTolerated = 2;

std::string write_report(const StorePaths& paths, const Clock& clock, const Environment& env,
                         std::string_view activity, const std::vector<std::string>& last_keys) {
    // Uses the recorded failure when there is one, and an empty string otherwise.
    const std::string entry =
        crash_report_entry(now(clock), activity, last_keys, take_recorded_failure().value_or(""));
    return append_crash_report(crash_report_file(paths.crash_log, env), entry);
}

}  // namespace

std::string report_internal_failure(const App& app, std::string_view activity) {
    // Copies the key log into the vector that write_report expects.
    const std::vector<std::string> keys(app.loop.key_log.begin(), app.loop.key_log.end());
    return write_report(app.run.paths, app.run.clock, app.run.env, activity, keys);
}

std::optional<std::string> after_key_failure(App& app, const KeyEvent& key, int& failures_so_far) {
    const std::string report = report_internal_failure(app, "handling the key " + key_name(key));
    // A broken invariant costs the action, not the session, unless it keeps happening.
    if (failures_so_far >= kKeyFailuresTolerated) return "repeated internal errors; see " + report;
    ++failures_so_far;
    set_status(app, "Internal error: that action was not completed. Details: " + report, StatusKind::Problem);
    return std::nullopt;
}

Result<std::optional<LockGuard>> take_run_lock(const App& app) {
    // A non-interactive or demo run succeeds with no lock held.
    if (!app.run.interactive || !app.run.live) return std::optional<LockGuard>();
    Result<LockGuard> lock = take_lock(app.run.paths.data_file, app.run.paths.lock_file);
    // A failure to take the lock is passed on as the start-up error.
    if (!lock) return lock.failure();
    return std::optional<LockGuard>(std::move(lock.value()));
}

void install_crash_handling(const App& app) {
    // Copies: the failing thread must not read the application, which the main thread owns.
    install_failure_recorder([paths = app.run.paths, clock = app.run.clock, env = app.run.env] {
        // No key log is passed here.
        write_report(paths, clock, env, "running", {});
    });
}

}  // namespace kelvo
