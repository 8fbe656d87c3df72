#include "cli/program.h"

#include <cstdlib>
#include <unistd.h>

#include "app/stored_data.h"
#include "session/dump_run.h"
#include "session/start_app.h"
#include "cli/console.h"
#include "cli/option_parser.h"
#include "cli/product.h"
#include "cli/start_checks.h"
#include "cli/start_plan.h"
#include "cli/texts.h"

namespace kelvo {
namespace {

int print_informational(const std::string& text) {
    if (write_all(STDOUT_FILENO, text)) return kExitSuccess;
    print_error("cannot write to standard output");
    return kExitError;
}


int run_restore_guard(const std::vector<std::string>& args) {
    if (args.size() != 4) {
        print_usage_error("--restore-guard is an internal option and cannot be used like this");
        return kExitUsage;
    }
    print_error("the restore guard is not part of this build yet");
    return kExitError;
}


int run_interactive(const StartOptions& options) {
    // Checked before anything is read, so a piped run touches no file.
    if (!::isatty(STDIN_FILENO) || !::isatty(STDOUT_FILENO)) {
        print_error("standard input and output must be a terminal (use -d to print a page as text).");
        return kExitError;
    }
    auto plan = plan_start(options, Environment::process());
    if (!plan) return report_start_error(plan.failure());
    Result<StoredData> stored = load_stored_data(plan->paths, RunKind{true, options.demo});
    if (!stored) return report_start_error(StartError{stored.error(), false});
    print_error("the interactive session is not part of this build yet (use -h to see the options)");
    return kExitError;
}

}  // namespace

int run_kelvo(const std::vector<std::string>& args) {
    if (!args.empty() && args[0] == "--restore-guard") return run_restore_guard(args);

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
