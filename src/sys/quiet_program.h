// Running a small system program (sh, ps) for its exit status or its output, with nothing of it
// reaching the terminal.
#pragma once

#include <string>
#include <vector>

namespace kelvo {

struct QuietRun {
    bool started = false;
    bool exited_normally = false;
    int exit_status = 0;
    std::string output;  // standard output, when captured
};

// Runs words[0] (looked for on PATH) with the other words as arguments and waits for it.
// Standard input and standard error are the null device; standard output is captured when
// `capture_output` is set, else the null device too. The program starts with every signal
// handled the default way and none blocked.
QuietRun run_quiet(const std::vector<std::string>& words, bool capture_output = false);

}  // namespace kelvo
