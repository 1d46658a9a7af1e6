#pragma once

// The console report of benchmarks that run one road at growing sizes, keeping per road the
// time of one pass at each size, and a summary after the runs: the time per unit at every
// size, the ratio of the largest size's time to the smallest's beside the ratio of the sizes,
// and "linear" when the time grows at most 1.3 times as fast as the size, else
// "super-linear". A run gives its units in the counter "units"; its time of one pass is the
// counter "seconds" when it has one, else its processor time per iteration. A size's time is
// the fastest of its repetitions, never their mean: other work on the machine only ever adds
// time, so one disturbed repetition must not decide the judgement.

#include "bench/FreedMemoryKept.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

class ScaleReporter : public benchmark::ConsoleReporter {
public:
    struct Point {
        int64_t size = 0;
        double seconds = 0;  // one pass over the road (processor time: other work on the machine moves wall time)
        double units = 0;
    };

    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            if (run.error_occurred || run.iterations == 0 || run.run_type != Run::RT_Iteration)
                continue;
            const auto units = run.counters.find("units");
            const auto seconds = run.counters.find("seconds");
            const Point point{run.run_name.args.empty() ? 0 : std::stoll(run.run_name.args),
                              seconds != run.counters.end()
                                  ? seconds->second.value
                                  : run.cpu_accumulated_time / static_cast<double>(run.iterations),
                              units == run.counters.end() ? 0 : units->second.value};
            // Of the repetitions at one size the fastest: the one least disturbed. Repetitions
            // may come in any order, interleaved with other sizes and roads.
            std::map<int64_t, Point>& points = fRoads[run.run_name.function_name];
            const auto [known, added] = points.emplace(point.size, point);
            if (!added) known->second.seconds = std::min(known->second.seconds, point.seconds);
        }
    }

    // The points of runs made elsewhere (another process of the same program), as SavePoints
    // wrote them: merged as if these runs had been reported here. False when the file cannot
    // be read or holds a line that is no point.
    bool LoadPoints(const std::string& path) {
        std::FILE* file = std::fopen(path.c_str(), "r");
        if (file == nullptr) return false;
        char name[512];
        long long size = 0;
        Point point;
        int read = 0;
        while ((read = std::fscanf(file, "%511s %lld %lg %lg", name, &size, &point.seconds, &point.units)) == 4) {
            point.size = size;
            std::map<int64_t, Point>& points = fRoads[name];
            const auto [known, added] = points.emplace(point.size, point);
            if (!added) known->second.seconds = std::min(known->second.seconds, point.seconds);
        }
        const bool complete = read == EOF && !std::ferror(file);
        std::fclose(file);
        return complete;
    }

    // Every road's fastest time per size, one point a line, for LoadPoints.
    bool SavePoints(const std::string& path) const {
        std::FILE* file = std::fopen(path.c_str(), "w");
        if (file == nullptr) return false;
        for (const auto& [name, points] : fRoads)
            for (const auto& [size, p] : points)
                std::fprintf(file, "%s %lld %.17g %.17g\n", name.c_str(), static_cast<long long>(size), p.seconds,
                             p.units);
        return std::fclose(file) == 0;
    }

    // measuredHow, when given, says in a sentence how the runs were made.
    void PrintSummary(const char* measuredHow = nullptr) const {
        std::printf("\n");
        if (measuredHow != nullptr) std::printf("%s\n", measuredHow);
        std::printf("Time per unit: the fastest of each size's repetitions.\n");
        std::printf("%-32s %8s %14s\n", "road", "size", "time per unit");
        for (const auto& [name, points] : fRoads) {
            if (points.size() < 2 || points.begin()->second.units <= 0 || points.rbegin()->second.units <= 0)
                continue;
            for (const auto& [size, p] : points)
                std::printf("%-32s %8lld %11.3f us\n", name.c_str(), static_cast<long long>(size),
                            p.units > 0 ? p.seconds / p.units * 1e6 : 0.0);
            const Point& small = points.begin()->second;
            const Point& large = points.rbegin()->second;
            const double timeRatio = large.seconds / small.seconds;
            const double sizeRatio = large.units / small.units;
            const bool linear = timeRatio <= 1.3 * sizeRatio;
            std::printf("%-32s time ratio %.2f for size ratio %.2f (per unit %.2f): %s\n", name.c_str(), timeRatio,
                        sizeRatio, timeRatio / sizeRatio, linear ? "linear" : "super-linear");
        }
    }

private:
    std::map<std::string, std::map<int64_t, Point>> fRoads;
};

// The main of a scale benchmark program over one environment that its benchmarks reach through
// `current`: made and set up once before the runs, taken down after them, with the summary;
// the memory freed stays with the program.
template <typename Environment>
int runScaleBenchmarksOver(int argc, char** argv, Environment*& current, const char* failure) {
    keepFreedMemoryInProcess();
    benchmark::Initialize(&argc, argv);
    int status = 0;
    {
        Environment environment;
        current = &environment;
        if (!environment.setUp()) {
            std::fprintf(stderr, "%s\n", failure);
            status = 1;
        } else {
            ScaleReporter reporter;
            benchmark::RunSpecifiedBenchmarks(&reporter);
            reporter.PrintSummary();
        }
        current = nullptr;
    }
    benchmark::Shutdown();
    return status;
}
