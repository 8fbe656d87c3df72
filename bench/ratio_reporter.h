// The console table, then chosen ratios of one case's real time over another's from the same
// run (medians when the run has repetitions).
#pragma once

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace kelvo::bench {

class RatioReporter : public benchmark::ConsoleReporter {
public:
    // Printed as "label: over / under", by the cases' full names (as in the table).
    struct Ratio {
        std::string label;
        std::string over;
        std::string under;
    };

    explicit RatioReporter(std::vector<Ratio> ratios) : ratios_(std::move(ratios)) {}

    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) {
            const bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
            if (run.run_type == Run::RT_Iteration || median) times_[run.run_name.str()] = run.GetAdjustedRealTime();
        }
        ConsoleReporter::ReportRuns(runs);
    }

    void Finalize() override {
        ConsoleReporter::Finalize();
        for (const Ratio& ratio : ratios_) {
            const auto over = times_.find(ratio.over);
            const auto under = times_.find(ratio.under);
            if (over != times_.end() && under != times_.end() && under->second > 0) {
                std::printf("%s: %.2f\n", ratio.label.c_str(), over->second / under->second);
            }
        }
    }

private:
    std::vector<Ratio> ratios_;
    std::map<std::string, double> times_;
};

}  // namespace kelvo::bench
