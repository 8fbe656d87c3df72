/*
 * Runs the program from its arguments to an exit status. An internal guard option is handled
 * before normal parsing. After that the options are parsed and then checked together, and a
 * failure in either step becomes a usage message with status 2. The chosen mode then leads either
 * to printing a text or to a run.
 */
#include "cli/program.h"

#include <cstdlib>
#include <unistd.h>

#include "cli/console.h"
#include "cli/option_parser.h"
#include "cli/start_checks.h"
#include "cli/texts.h"
#include "session/dump_run.h"
#include "session/interactive_run.h"

namespace kelvo {
namespace {

int print_informational(const std::string& text) {
    // Help, version and licence texts go to standard output; if that write fails, the result is a
    // message and status 1.
    if (write_all(STDOUT_FILENO, text)) return kExitSuccess;
    print_error("cannot write to standard output");
    return kExitError;
}


int run_restore_guard(const std::vector<std::string>& args) {
    // The count includes the option itself, so it must be followed by exactly three more
    // arguments.
    if (args.size() != 4) {
        print_usage_error("--restore-guard is an internal option and cannot be used like this");
        return kExitUsage;
    }
    print_error("the restore guard is not part of this build yet");
    return kExitError;
}



}  // namespace

int run_kelvo(const std::vector<std::string>& args) {
    // Only the first argument is checked here; "--restore-guard" anywhere else reaches the parser
    // as an unknown option.
    if (!args.empty() && args[0] == "--restore-guard") return run_restore_guard(args);

    // Only whether the variable is set counts, so even an empty value turns on POSIX order.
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
    }
    return kExitError;
}

}  // namespace kelvo
