// Runs the program's benchmarks several times and prints each figure's median as
// "bench NAME VALUE UNIT", so runs can be compared line by line.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>

namespace {

// Forces five repetitions of each benchmark and replaces the usual console table with one line per
// median, in milliseconds, followed by a line for each of its counters. main sets up the flags,
// and the library then hands finished runs to ReportRuns, which drops the single runs and the
// other aggregates.
class MedianReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) {
            if (run.run_type != Run::RT_Aggregate || run.aggregate_name != "median") continue;
            std::string name = run.run_name.function_name;
            if (!run.run_name.args.empty()) name += "/" + run.run_name.args;
            // The adjusted time is in the benchmark's own unit: 2500 microseconds become 2.5 ms,
            // and the last case is seconds.
            double ms =
                run.GetAdjustedRealTime() * (run.time_unit == benchmark::kNanosecond    ? 1e-6
                                             : run.time_unit == benchmark::kMicrosecond ? 1e-3
                                             : run.time_unit == benchmark::kMillisecond ? 1.0
                                                                                        : 1e3);
            std::printf("bench %s %.4f ms\n", name.c_str(), ms);
            for (auto& [counter, value] : run.counters)
                std::printf("bench %s.%s %.4f %s\n", name.c_str(), counter.c_str(), double(value),
                            "count");
        }
        std::fflush(stdout);
    }
};

}  // namespace

int main(int argc, char** argv) {
    std::vector<char*> args(argv, argv + argc);
    std::string reps = "--benchmark_repetitions=5";
    std::string onlyAgg = "--benchmark_report_aggregates_only=true";
    // args holds pointers into these two strings, so they must outlive it. Coming last, they
    // override the same flags given by the user.
    args.push_back(reps.data());
    args.push_back(onlyAgg.data());
    int n = int(args.size());
    benchmark::Initialize(&n, args.data());
    MedianReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
