#pragma once

// The console report of benchmarks that run one road at growing sizes, keeping per road the
// time of one pass at each size, and a summary after the runs: the time per unit at every
// size, the ratio of the largest size's time to the smallest's beside the ratio of the sizes,
// and "linear" when the time grows at most 1.3 times as fast as the size (or the bound the
// program gives), else "super-linear". A run gives its units in the counter "units"; its time of one pass is the
// counter "seconds" when it has one (the client's processor time, see ClientTime), else its
// processor time per iteration (the benchmark thread's, which is the client's). A run that also
// gives "heap_bytes", the client's peak heap during one pass, is judged on its heap per unit
// the same way, and is "super-linear" when either grows faster. A size's time and heap are the
// least of its repetitions, never their mean: other work on the machine only ever adds time, so
// one disturbed repetition must not decide the judgement.

#include "bench/ActionInstructions.h"
#include "bench/FreedMemoryKept.h"
#include "bench/Repetitions.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

class ScaleReporter : public benchmark::ConsoleReporter {
public:
    // mostGrowth: how much faster than the size a road's time or heap may grow and still be
    // linear.
    explicit ScaleReporter(double mostGrowth = kMostGrowth) : fMostGrowth(mostGrowth) {}

    struct Point {
        int64_t size = 0;
        double seconds = 0;  // one pass over the road (processor time: other work on the machine moves wall time)
        double units = 0;
        double heapBytes = 0;  // the client's peak heap during one pass; 0 when not measured
    };

    void ReportRuns(const std::vector<Run>& runs) override {
        // The repetitions of one run come together: their actions are counted as one.
        for (const Run& run : runs) {
            if (run.run_type != Run::RT_Iteration) continue;
            benchinstructions::runEnds(run.run_name.function_name +
                                       (run.run_name.args.empty() ? "" : "/" + run.run_name.args) +
                                       (run.error_occurred ? " failed" : ""));
            break;
        }
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            if (run.error_occurred || run.iterations == 0 || run.run_type != Run::RT_Iteration)
                continue;
            const auto units = run.counters.find("units");
            const auto seconds = run.counters.find("seconds");
            const auto heap = run.counters.find("heap_bytes");
            const Point point{run.run_name.args.empty() ? 0 : std::stoll(run.run_name.args),
                              seconds != run.counters.end()
                                  ? seconds->second.value
                                  : run.cpu_accumulated_time / static_cast<double>(run.iterations),
                              units == run.counters.end() ? 0 : units->second.value,
                              heap == run.counters.end() ? 0 : heap->second.value};
            // Repetitions may come in any order, interleaved with other sizes and roads.
            merge(fRoads[run.run_name.function_name], point);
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
        while ((read = std::fscanf(file, "%511s %lld %lg %lg %lg", name, &size, &point.seconds, &point.units,
                                   &point.heapBytes)) == 5) {
            point.size = size;
            merge(fRoads[name], point);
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
                std::fprintf(file, "%s %lld %.17g %.17g %.17g\n", name.c_str(), static_cast<long long>(size),
                             p.seconds, p.units, p.heapBytes);
        return std::fclose(file) == 0;
    }

    // measuredHow, when given, says in a sentence how the runs were made.
    void PrintSummary(const char* measuredHow = nullptr) const {
        std::printf("\n");
        if (measuredHow != nullptr) std::printf("%s\n", measuredHow);
        std::printf("Time (and heap) per unit: the least of each size's repetitions.\n");
        std::printf("%-32s %8s %14s %14s\n", "road", "size", "time per unit", "heap per unit");
        for (const auto& [name, points] : fRoads) {
            if (points.size() < 2 || points.begin()->second.units <= 0 || points.rbegin()->second.units <= 0)
                continue;
            const Point& small = points.begin()->second;
            const Point& large = points.rbegin()->second;
            const bool heapMeasured = small.heapBytes > 0 && large.heapBytes > 0;
            for (const auto& [size, p] : points) {
                std::printf("%-32s %8lld %11.3f us", name.c_str(), static_cast<long long>(size),
                            p.units > 0 ? p.seconds / p.units * 1e6 : 0.0);
                if (heapMeasured) std::printf(" %11.1f kB", p.units > 0 ? p.heapBytes / p.units / 1024.0 : 0.0);
                std::printf("\n");
            }
            const double sizeRatio = large.units / small.units;
            const double timeRatio = large.seconds / small.seconds;
            bool linear = timeRatio <= fMostGrowth * sizeRatio;
            std::printf("%-32s time ratio %.2f for size ratio %.2f (per unit %.2f)", name.c_str(), timeRatio, sizeRatio,
                        timeRatio / sizeRatio);
            if (heapMeasured) {
                const double heapRatio = large.heapBytes / small.heapBytes;
                linear = linear && heapRatio <= fMostGrowth * sizeRatio;
                std::printf(", heap ratio %.2f (per unit %.2f)", heapRatio, heapRatio / sizeRatio);
            }
            std::printf(": %s\n", linear ? "linear" : "super-linear");
        }
    }

    // How much faster than the size a road's time or heap may grow and still be linear.
    static constexpr double kMostGrowth = 1.3;

private:
    // Of the repetitions at one size the least time and the least heap: the least disturbed.
    static void merge(std::map<int64_t, Point>& points, const Point& point) {
        const auto [known, added] = points.emplace(point.size, point);
        if (added) return;
        known->second.seconds = std::min(known->second.seconds, point.seconds);
        if (point.heapBytes > 0)
            known->second.heapBytes =
                known->second.heapBytes > 0 ? std::min(known->second.heapBytes, point.heapBytes) : point.heapBytes;
    }

    double fMostGrowth;
    std::map<std::string, std::map<int64_t, Point>> fRoads;
};

// How often a full run of a scale benchmark program repeats each size (see Repetitions.h).
inline constexpr int kScaleRepetitions = 3;

// The main of a scale benchmark program over one environment that its benchmarks reach through
// `current`: made and set up once before the runs, taken down after them, with the summary;
// the memory freed stays with the program. Each size runs `repetitions` times unless the
// command line gives a count.
template <typename Environment>
int runScaleBenchmarksOver(int argc, char** argv, Environment*& current, const char* failure,
                           double mostGrowth = ScaleReporter::kMostGrowth, int repetitions = kScaleRepetitions) {
    keepFreedMemoryInProcess();
    std::vector<char*> arguments = benchrepetitions::withDefault(argc, argv, repetitions);
    argc = static_cast<int>(arguments.size()) - 1;
    benchmark::Initialize(&argc, arguments.data());
    int status = 0;
    {
        Environment environment;
        current = &environment;
        if (!environment.setUp()) {
            std::fprintf(stderr, "%s\n", failure);
            status = 1;
        } else {
            ScaleReporter reporter(mostGrowth);
            benchmark::RunSpecifiedBenchmarks(&reporter);
            reporter.PrintSummary();
        }
        current = nullptr;
    }
    benchmark::Shutdown();
    return status;
}
