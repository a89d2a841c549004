#pragma once
// Benchmarks judge themselves: each Google Benchmark gets a goal on its mean wall time per iteration, and
// a line "goal <= X us: ok" (or OVER) is printed after its result.
//
//   int main(int argc, char** argv) { return md::bench::runWithGoals(argc, argv, {{"BM_Tick", 500.0}}); }
#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>

namespace md::bench {

class GoalReporter : public benchmark::ConsoleReporter {
public:
    explicit GoalReporter(std::map<std::string, double> goalsMicroseconds) : goals(std::move(goalsMicroseconds)) {}

    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            const auto goal = goals.find(run.run_name.function_name);
            if (goal == goals.end() || run.iterations == 0 || run.run_type != Run::RT_Iteration) continue;
            const double us = run.real_accumulated_time / static_cast<double>(run.iterations) * 1e6;
            const bool ok = us <= goal->second;
            if (!ok) missed = true;
            std::printf("  %s: %.1f us per iteration, goal <= %.1f us: %s\n", goal->first.c_str(), us, goal->second,
                        ok ? "ok" : "OVER");
        }
    }
    bool missed = false;

private:
    std::map<std::string, double> goals;
};

/// Runs every benchmark of the binary with its goal (function name -> microseconds).
inline int runWithGoals(int argc, char** argv, std::map<std::string, double> goalsMicroseconds) {
    benchmark::Initialize(&argc, argv);
    GoalReporter reporter(std::move(goalsMicroseconds));
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}

} // namespace md::bench
