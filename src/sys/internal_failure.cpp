/*
 * Keeps the latest failure text, with a backtrace, in one process-wide slot under a mutex. Each
 * record replaces the one before, and take_recorded_failure empties the slot. internal_failure
 * records and then throws. install_failure_recorder makes std::terminate record the uncaught
 * exception, run last_words and abort.
 */
#include "sys/internal_failure.h"

#include <atomic>
#include <cstdlib>
#include <exception>
#include <mutex>

#if __has_include(<execinfo.h>)
#include <execinfo.h>
#define KELVO_HAS_BACKTRACE 1
#endif

namespace kelvo {
namespace {

// Atomic, so any thread can test it without taking the slot's mutex.
std::atomic<bool> recorder_installed{false};

struct FailureSlot {
    std::mutex mutex;
    std::optional<std::string> text;
    std::function<void()> last_words;
};

FailureSlot& slot() {
    // Never destroyed: a thread may still record while the process ends.
    static FailureSlot* const instance = new FailureSlot;
    return *instance;
}

std::string located(std::string_view message, const std::source_location& where) {
    std::string text(message);
    text += " (";
    text += where.file_name();
    text += ':';
    text += std::to_string(where.line());
    text += ')';
    return text;
}

// What an exception in flight says about itself.
std::string describe(std::exception_ptr failure) {
    try {
        std::rethrow_exception(failure);
    } catch (const std::exception& known) {
        return known.what();
    } catch (...) {
        return "an exception of an unknown type";
    }
}

// current_exception is null when std::terminate was called with no exception in flight.
[[noreturn]] void on_uncaught_exception() {
    if (std::exception_ptr failure = std::current_exception()) {
        record_failure("uncaught exception: " + describe(failure));
    } else {
        record_failure("the program ended itself (std::terminate)");
    }
    // last_words is copied out and run after the lock is released, since it may record or take the
    // failure, which locks the same mutex. Anything it throws is swallowed so that abort is still
    // reached.
    std::function<void()> last_words;
    {
        const std::lock_guard<std::mutex> lock(slot().mutex);
        last_words = slot().last_words;
    }
    if (last_words) {
        try {
            last_words();
        } catch (...) {
        }
    }
    // The restore guard puts the terminal back and removes the lock.
    std::abort();
}

}  // namespace

// Recording before the throw keeps the throwing place in the backtrace.
void internal_failure(std::string_view message, std::source_location where) {
    const std::string description = located(message, where);
    if (failure_recorder_installed()) record_failure(description);
    throw InternalError(description);
}

void install_failure_recorder(std::function<void()> last_words) {
    {
        const std::lock_guard<std::mutex> lock(slot().mutex);
        slot().last_words = std::move(last_words);
    }
    recorder_installed = true;
    std::set_terminate(on_uncaught_exception);
}

bool failure_recorder_installed() { return recorder_installed; }

void record_failure(std::string_view description) {
    std::string text(description);
    text += '\n';
    text += backtrace_text();
    const std::lock_guard<std::mutex> lock(slot().mutex);
    slot().text = std::move(text);
}

void record_caught_failure(std::source_location where) {
    if (!failure_recorder_installed()) return;
    const std::exception_ptr failure = std::current_exception();
    if (!failure) return;
    // Rethrowing is how the exception's type is tested.
    try {
        std::rethrow_exception(failure);
    } catch (const InternalError&) {
        return;  // recorded where it was thrown
    } catch (...) {
    }
    // Thrown by a library, so only the place that caught it is known.
    record_failure(located(describe(failure), where));
}

std::optional<std::string> take_recorded_failure() {
    const std::lock_guard<std::mutex> lock(slot().mutex);
    std::optional<std::string> text = std::move(slot().text);
    slot().text.reset();
    return text;
}

// Takes up to 64 frames. backtrace_symbols allocates all the names in one block, freed once; when
// it fails, each frame reads "?". The final newline is dropped.
std::string backtrace_text() {
#ifdef KELVO_HAS_BACKTRACE
    void* frames[64];
    const int count = ::backtrace(frames, 64);
    char** names = ::backtrace_symbols(frames, count);
    std::string text;
    for (int i = 0; i < count; ++i) {
        text += "  #" + std::to_string(i) + ' ';
        if (names != nullptr) {
            text += names[i];
        } else {
            text += "?";
        }
        text += '\n';
    }
    std::free(names);
    if (!text.empty()) text.pop_back();
    return text;
#else
    return "(no backtrace on this system)";
#endif
}

}  // namespace kelvo
