// Runs the registered benchmarks and prints, after the usual table, the ratio of each measured
// benchmark to its reference run in the same process: "Library/SQLite" against "Raw/SQLite".
#pragma once

#include <benchmark/benchmark.h>

#include <cstdio>
#include <exception>
#include <map>
#include <string>
#include <vector>

#include "ScratchDatabases.h"

namespace quillet::bench {

class RatioReporter : public benchmark::ConsoleReporter {
public:
    // pairs: (measured prefix, reference prefix), e.g. ("Library/", "Raw/")
    explicit RatioReporter(std::vector<std::pair<std::string, std::string>> pairs)
        : m_pairs(std::move(pairs)) {}

    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs)
            if (run.run_type == Run::RT_Iteration && !run.error_occurred)
                m_times[run.benchmark_name()] = run.GetAdjustedRealTime();
    }

    void Finalize() override {
        ConsoleReporter::Finalize();
        std::printf("\nratios (measured / reference, same process):\n");
        for (const auto& [name, time] : m_times) {
            for (const auto& [measured, reference] : m_pairs) {
                if (name.rfind(measured, 0) != 0)
                    continue;
                std::string referenceName = reference + name.substr(measured.size());
                auto found = m_times.find(referenceName);
                if (found != m_times.end() && found->second > 0)
                    std::printf("  %-40s %6.2f x %s\n", name.c_str(), time / found->second,
                                referenceName.c_str());
            }
        }
    }

private:
    std::vector<std::pair<std::string, std::string>> m_pairs;
    std::map<std::string, double> m_times;
};

// Runs the benchmarks; 0, or 1 when one of them threw (a server that is not configured, a setup
// that failed), with its text on standard error. The scratch databases are dropped either way.
inline int runWithRatios(int argc, char** argv,
                         std::vector<std::pair<std::string, std::string>> pairs) {
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter(std::move(pairs));
    int result = 0;
    try {
        benchmark::RunSpecifiedBenchmarks(&reporter);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "%s\n", error.what());
        result = 1;
    }
    benchmark::Shutdown();
    releaseScratchDatabases();
    return result;
}

}  // namespace quillet::bench
