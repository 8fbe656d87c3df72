// Running a code file in the background with its output collected: the program runs through
// sh in a process group of its own, with a time limit and a cap on the output it may leave.
#pragma once

#include <chrono>
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace kelvo {

inline constexpr int kCodeTimeLimitSeconds = 60;
inline constexpr std::size_t kCodeOutputLimit = 200000;

struct CapturedRunLimits {
    std::chrono::milliseconds time_limit{std::chrono::seconds(kCodeTimeLimitSeconds)};
    std::size_t output_limit = kCodeOutputLimit;
    // How long the output is still read after the program ended: a child left in the
    // background may hold the pipe open for ever.
    std::chrono::milliseconds reader_grace{std::chrono::seconds(1)};
};

// What the run came to; the fields of the event that reports it.
struct CapturedRun {
    std::string output;  // valid UTF-8; error output is mixed in as it came
    std::optional<std::string> start_problem;
    bool exited_normally = false;
    int exit_status = 0;
    bool output_cut = false;
    bool timed_out = false;
};

// Runs `program arguments... file` as sh -c 'exec "$@" 2>&1' kelvo program arguments... file,
// with the null device as input. sh and kill are looked for on `search_path`. Blocks until the
// program ended or was stopped at the time limit, with all its process group.
CapturedRun run_captured(const std::string& program, const std::vector<std::string>& arguments,
                         const std::string& file, const std::optional<std::string>& search_path,
                         const CapturedRunLimits& limits = {});

// Stops every captured run still going, with its process group: called as the program ends,
// when their jobs end too.
void stop_captured_runs();

}  // namespace kelvo
