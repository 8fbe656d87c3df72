// Runs the built kelvo binary as a user would, capturing what it prints and its exit status.
#pragma once

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace kelvo::testing {

struct ProgramRun {
    int status = -1;  // exit status, or -1 when it did not exit normally
    std::string out;
    std::string err;
};

struct ProgramSetup {
    // Variables set (value) or removed (nullopt) on top of the test's own environment.
    std::map<std::string, std::optional<std::string>> environment;
    // Run with standard output sent to /dev/full, so every write to it fails.
    bool stdout_full = false;
    std::string working_directory;
    // Bytes for standard input through a pipe, closed after them; none: /dev/null.
    std::optional<std::string> input;
    // Called with the program's process number and all of its standard output so far whenever
    // more arrives, for a test that signals the program at a chosen point.
    std::function<void(int pid, const std::string& out)> on_output;
};

// A run over a private home folder at a fixed date and time (2026-10-21 10:24), in a UTF-8
// locale, with the variables that would change what is drawn or where files live removed.
ProgramSetup private_home_setup(const std::string& home);

ProgramRun run_kelvo_binary(const std::vector<std::string>& args, const ProgramSetup& setup = {});

// Expects every text of `shown` in what a run printed and none of `hidden`; a miss names the
// text and shows the whole output.
void expect_texts(const std::string& out, const std::vector<std::string>& shown,
                  const std::vector<std::string>& hidden = {});

}  // namespace kelvo::testing
