/*
 * Turns the process arguments into an exit status. The internal restore-guard option is checked
 * first and skips normal parsing. Otherwise the command line is parsed, with POSIXLY_CORRECT
 * passed along, checked into a run mode, and dispatched to printing help, version or licence text,
 * or to the dump, interactive or ask run. Parsing and checking errors return the usage status.
 */
#include "session/program.h"

#include <cstdint>
#include <cstdlib>
#include <optional>
#include <unistd.h>

#include "cli/console.h"
#include "cli/option_parser.h"
#include "cli/start_checks.h"
#include "cli/texts.h"
#include "session/ask_run.h"
#include "session/dump_run.h"
#include "session/interactive_run.h"
#include "store/lock_file.h"
#include "term/restore_guard.h"

namespace kelvo {
namespace {

int print_informational(const std::string& text) {
    // A failed write of the informational text is a general error, not success.
    if (write_all(STDOUT_FILENO, text)) return kExitSuccess;
    print_error("cannot write to standard output");
    return kExitError;
}

// Only the session starts the guard, with exactly these arguments.
int restore_guard_mode(const std::vector<std::string>& args) {
    // Exactly the option and three values; the last is the session's process number.
    if (args.size() != 4) {
        print_usage_error("--restore-guard is an internal option and cannot be used like this");
        return kExitUsage;
    }
    const std::optional<std::uint32_t> session_pid = parse_process_number(args[3]);
    if (!session_pid) {
        print_usage_error("--restore-guard: bad process number");
        return kExitUsage;
    }
    return run_restore_guard(args[1], args[2], *session_pid);
}

}  // namespace

int run_kelvo(const std::vector<std::string>& args) {
    if (!args.empty() && args[0] == kRestoreGuardOption) return restore_guard_mode(args);

    // Only the variable's presence counts; any value, even an empty one, sets it.
    const bool posixly_correct = std::getenv("POSIXLY_CORRECT") != nullptr;
    Result<StartOptions> parsed = parse_command_line(args, posixly_correct);
    if (!parsed) {
        print_usage_error(parsed.error());
        return kExitUsage;
    }
    StartOptions& options = *parsed;
    Result<RunMode> mode = check_start_options(options);
    if (!mode) {
        print_usage_error(mode.error());
        return kExitUsage;
    }
    switch (*mode) {
        case RunMode::Help: return print_informational(help_text());
        case RunMode::Version: return print_informational(version_line());
        case RunMode::Licence: return print_informational(licence_text());
        case RunMode::Dump: return run_dump(options);
        case RunMode::Interactive: return run_interactive(options);
        case RunMode::Ask: return run_ask(options);
    }
    // Reached only when mode holds a value none of the cases match.
    return kExitError;
}

}  // namespace kelvo
