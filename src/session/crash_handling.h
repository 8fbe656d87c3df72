// The session's side of internal failures: the crash report of what the application was doing,
// the lock taken for the run, and the crash handling installed before the full screen.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "app/app.h"
#include "keys/key_event.h"
#include "result.h"
#include "store/lock_file.h"

namespace kelvo {

// Writes a crash report for `activity` ("handling the key Enter", "drawing the screen",
// "running") with the recorded failure and the last keys. Returns the report's path, or the
// path with the reason it could not be written.
std::string report_internal_failure(const App& app, std::string_view activity);

// After a failure while handling `key`: a crash report, and the status line says the action was
// not completed, unless `failures_so_far` already reached two: then the message that ends the run.
std::optional<std::string> after_key_failure(App& app, const KeyEvent& key, int& failures_so_far);

// The run's lock on its data file: taken for an interactive run that is not a demo, nothing
// otherwise. The error is the start-up message.
Result<std::optional<LockGuard>> take_run_lock(const App& app);

// Keeps internal failures off the full screen from now on. An exception that nobody catches
// leaves a report with the activity "running" before the process ends.
void install_crash_handling(const App& app);

}  // namespace kelvo
