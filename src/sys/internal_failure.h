// Internal failures: a broken assertion or invariant in the program's own code. Once the
// recorder is installed (interactive sessions only), the latest failure's description and a
// backtrace are kept here for the crash report instead of being printed over the full screen.
#pragma once

#include <functional>
#include <optional>
#include <source_location>
#include <stdexcept>
#include <string>
#include <string_view>

namespace kelvo {

// Thrown by internal_failure; its description was recorded when it was thrown, where the
// backtrace still shows the cause.
class InternalError : public std::logic_error {
public:
    using std::logic_error::logic_error;
};

// Records "{message} ({file}:{line})" with a backtrace (when the recorder is installed) and
// throws InternalError with the same description.
[[noreturn]] void internal_failure(std::string_view message,
                                   std::source_location where = std::source_location::current());

// From now on failures are recorded, and an exception that nobody catches (on any thread) is
// recorded, handed to `last_words` (which may write a report) and ends the process without
// printing anything. `last_words` may be empty.
void install_failure_recorder(std::function<void()> last_words = {});
bool failure_recorder_installed();

// Replaces the recorded text with "{description}\n{backtrace of this thread}". Any thread.
void record_failure(std::string_view description);

// For a catch block: records the exception being handled, unless it is an InternalError (which
// recorded itself at its origin). Does nothing when the recorder is not installed.
void record_caught_failure(std::source_location where = std::source_location::current());

// Takes the recorded text out, leaving the slot empty.
std::optional<std::string> take_recorded_failure();

// The calling thread's stack, one frame a line.
std::string backtrace_text();

}  // namespace kelvo
