/*
 * Checks how the parsed options fit together and picks the run mode. A single operand may be moved
 * into data_file, which is why the options are taken by reference. Help, version and licence are
 * checked before everything else, so "-h --json" prints help with no error.
 */
#include "cli/start_checks.h"

#include <string>
#include <utility>

#include "ui/look_names.h"

namespace kelvo {

Result<RunMode> check_start_options(StartOptions& options) {
    if (options.help) return RunMode::Help;
    if (options.version) return RunMode::Version;
    if (options.licence) return RunMode::Licence;

    if (options.operands.size() >= 2) {
        // The message names the second operand, the first one that has no place.
        return fail("too many operands (unexpected '" + options.operands[1] + "')");
    }
    if (options.operands.size() == 1) {
        if (options.operands[0] == "-") {
            return fail("a lone - is not a data file (Kelvo cannot read its data from standard input)");
        }
        // Rejected when -f was given as well as an operand.
        if (options.data_file) return fail("more than one data file given (use -f or one operand, not both)");
        options.data_file = options.operands[0];
    }
    if (options.demo && options.data_file) return fail("-D (demo) cannot be used with a data file");
    if (!options.dump) {
        if (options.size) return fail("-s needs -d");
        if (options.keys) return fail("-k needs -d");
    }
    const AskOptions& ask = options.ask;
    if (ask.message) {
        if (options.dump) return fail("--ask cannot be used with -d");
    } else {
        // Each option that only works with --ask is paired with its name; the first one given is
        // the one reported.
        const std::pair<bool, const char*> ask_only[] = {
            {ask.server.has_value(), "--server"}, {ask.model.has_value(), "--model"},
            {ask.system.has_value(), "--system"}, {ask.json, "--json"},
            {ask.no_save, "--no-save"},          {ask.verbose, "--verbose"},
        };
        for (const auto& [given, name] : ask_only) {
            if (given) return fail(std::string(name) + " needs --ask");
        }
    }
    if (options.look && !look_by_name(*options.look)) {
        return fail("unknown look '" + *options.look + "' (use " + look_name_list() + ")");
    }
    // --ask and -d were already refused together, so Ask comes first here, and without --ask it is
    // -d that chooses between the two modes.
    if (ask.message) return RunMode::Ask;
    return options.dump ? RunMode::Dump : RunMode::Interactive;
}

}  // namespace kelvo
