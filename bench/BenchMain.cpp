// Benchmark entry point: runs the selected benchmarks, then prints the registered ratios.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include <unistd.h>

#include "Ratios.h"

namespace bench {
namespace {

// Runs the selected benchmarks through a reporter that prints as usual and also stores seconds per
// iteration under each benchmark's name. Once the run is over, main walks the list of goals, looks
// up both names of each and prints their ratio against the allowed maximum. Goals enter that
// shared list through the RatioGoal constructor, so they must be constructed before main reaches
// the loop.
struct Goal {
    std::string numerator, denominator;
    double maxRatio;
};

std::vector<Goal>& Goals() {
    // Built on first call, so a RatioGoal constructed during static initialization finds a live
    // list whatever the order of the source files.
    static std::vector<Goal> goals;
    return goals;
}

// Keeps the console output and remembers each benchmark's per-iteration real time; with
// repetitions, the median aggregate wins over the single runs.
class RecordingReporter : public benchmark::ConsoleReporter {
  public:
    RecordingReporter() : ConsoleReporter(isatty(fileno(stdout)) ? OO_ColorTabular : OO_Tabular) {}

    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) {
            if (run.error_occurred) continue;
            // The run name carries no aggregate suffix, so a median and its single runs share one
            // key.
            const std::string name = run.run_name.str();
            // The adjusted time is in the run's own unit and the multiplier is units per second:
            // 250 us / 1,000,000 = 0.00025 s. Benchmarks reported in different units can then be
            // divided by each other.
            const double seconds =
                run.GetAdjustedRealTime() / benchmark::GetTimeUnitMultiplier(run.time_unit);
            if (run.run_type == Run::RT_Aggregate) {
                if (run.aggregate_name == "median") medians_[name] = seconds;
            } else {
                auto& best = singles_[name];
                // A new map entry starts at 0, which stands for "no time yet"; after that the
                // smallest time stays, so 0.004 followed by 0.003 leaves 0.003.
                best = best == 0 ? seconds : std::min(best, seconds);
            }
        }
        ConsoleReporter::ReportRuns(runs);
    }

    bool Find(const std::string& name, double& seconds) const {
        if (auto it = medians_.find(name); it != medians_.end()) {
            seconds = it->second;
            return true;
        }
        if (auto it = singles_.find(name); it != singles_.end()) {
            seconds = it->second;
            return true;
        }
        return false;
    }

  private:
    std::map<std::string, double> medians_, singles_;
};

}  // namespace

RatioGoal::RatioGoal(std::string numerator, std::string denominator, double maxRatio) {
    Goals().push_back(Goal{std::move(numerator), std::move(denominator), maxRatio});
}

}  // namespace bench

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    // Initialize removes the flags it knows from argv, so whatever is left is a mistake and ends
    // the program before a benchmark runs.
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    bench::RecordingReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    bool header = false;
    for (const bench::Goal& goal : bench::Goals()) {
        double a = 0, b = 0;
        // A goal is passed over when either side has no recorded time, for example when a filter
        // left it out; b <= 0 also keeps the division below defined.
        if (!reporter.Find(goal.numerator, a) || !reporter.Find(goal.denominator, b) || b <= 0)
            continue;
        if (!header) {
            std::printf("\nRatios (real time per iteration; median when repeated):\n");
            header = true;
        }
        const double ratio = a / b;
        // A missed goal only changes the printed word, as the exit code stays 0: 3 ms / 2 ms with
        // a goal of 1.2 prints 1.50x and NOT MET.
        std::printf("  %-34s / %-34s = %7.2fx  (goal <= %gx) %s\n", goal.numerator.c_str(),
                    goal.denominator.c_str(), ratio, goal.maxRatio,
                    ratio <= goal.maxRatio ? "met" : "NOT MET");
    }
    benchmark::Shutdown();
    return 0;
}
