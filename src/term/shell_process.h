// Starting the user's shell in the foreground on the terminal and waiting for it.
#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "store/environment.h"
#include "sys/search_path.h"

namespace kelvo {

// SHELL when it is set, valid text, an absolute path and names a regular file; else "sh".
// Anything else is quietly passed over: the user's shell is a convenience, sh always works.
std::string choose_shell(const Environment& environment, const FileLookup& lookup = file_facts);

// A shell to run: alone (interactive) or with -c and the command line.
struct ShellCommand {
    std::string shell;
    std::optional<std::string> command;
    std::vector<std::pair<std::string, std::string>> environment;  // added to the program's own

    // The argument words, the shell first.
    std::vector<std::string> arguments() const;
};

struct ShellOutcome {
    std::optional<std::string> start_error;  // the system's text when it could not be started
    bool exited_normally = false;
    int exit_status = 0;  // when it exited normally
};

// `base` (NAME=value entries) with the pairs set, replacing earlier values of the same names.
std::vector<std::string> merged_environment(const std::vector<std::string>& base,
                                            const std::vector<std::pair<std::string, std::string>>& pairs);

// Runs the command with standard input, output and error inherited (the terminal) and waits for
// it. When this program has the terminal, the shell runs in a process group of its own that gets
// the terminal until it ends, so the interrupt, quit and stop keys reach only the shell; they are
// ignored here meanwhile all the same. The shell gets the default handling of every signal.
ShellOutcome run_shell(const ShellCommand& command);

}  // namespace kelvo
