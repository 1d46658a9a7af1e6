/*
 * Runs groups of benchmarks in separate processes by spawning the running executable again for
 * each group. runEachRoadAlone has listRoads collect the selected names in this process, then for
 * each road makes a temporary file, lets runRoad start and await the child, and loads what the
 * child wrote. takePointsFile is the receiving end: it recognises the argument runRoad appends and
 * returns the path in it. Roads run one after another, and a failed run does not stop those behind
 * it.
 */
#include "bench/ScaleRoadProcesses.h"

#include "bench/ScaleReporter.h"

#include <benchmark/benchmark.h>

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <string_view>

extern char** environ;

namespace scaleroads {

namespace {

constexpr std::string_view kRoadFilterArgument = "--benchmark_filter=";

// Keeps the names the listing prints, one a line.
class RoadListing : public benchmark::ConsoleReporter {
public:
    RoadListing() { SetOutputStream(&fNames); }
    std::string names() const { return fNames.str(); }

private:
    std::ostringstream fNames;
};

struct Road {
    std::string name;
    std::vector<std::string> benchmarks;
};

// The roads of the benchmarks the arguments select, in the order the program registered them.
std::vector<Road> listRoads(int argc, char** argv) {
    static char listing[] = "--benchmark_list_tests=true";
    // Initialize removes the flags it knows from the array it gets, so it works on a copy and argv
    // stays whole for runRoad.
    std::vector<char*> arguments(argv, argv + argc);
    arguments.push_back(listing);
    int count = static_cast<int>(arguments.size());
    benchmark::Initialize(&count, arguments.data());
    RoadListing names;
    benchmark::RunSpecifiedBenchmarks(&names);
    std::vector<Road> roads;
    std::istringstream lines(names.names());
    for (std::string line; std::getline(lines, line);) {
        if (line.empty()) continue;
        const std::string road = line.substr(0, line.find('/'));
        // Only neighbours are joined: BM_A/200, BM_A/1000, BM_B/5 give two roads, but another BM_A
        // name after BM_B would open a third.
        if (roads.empty() || roads.back().name != road) roads.push_back(Road{road, {}});
        roads.back().benchmarks.push_back(line);
    }
    return roads;
}

// A filter that selects exactly the road's benchmarks.
std::string filterOf(const Road& road) {
    // The anchors keep BM_A/100 from also selecting BM_A/1000. Two names give
    // ^(BM_A/100|BM_A/250)$; a size above 2 means a name already follows the opening.
    std::string filter = "^(";
    for (const std::string& name : road.benchmarks) {
        if (filter.size() > 2) filter += '|';
        for (const char letter : name) {
            if (std::strchr(".[]()*+?{}|^$\\", letter) != nullptr) filter += '\\';
            filter += letter;
        }
    }
    return filter + ")$";
}

// Runs this program on the road alone; its points go to the file.
bool runRoad(int argc, char** argv, const Road& road, const std::string& pointsFile) {
    std::vector<std::string> texts;
    for (int i = 1; i < argc; ++i)
        if (!std::string_view(argv[i]).starts_with(kRoadFilterArgument)) texts.emplace_back(argv[i]);
    texts.push_back(std::string(kRoadFilterArgument) + filterOf(road));
    texts.push_back(kPointsArgument + pointsFile);
    std::vector<char*> arguments{argv[0]};
    // Pointers are taken only once texts is complete, since growing the vector could move the
    // strings.
    for (std::string& text : texts) arguments.push_back(text.data());
    arguments.push_back(nullptr);
    // What this process printed comes before the road's own lines.
    std::fflush(stdout);
    std::fflush(stderr);
    pid_t child = 0;
    // The error number is the return value, not errno, hence strerror(failed) below.
    const int failed = posix_spawn(&child, "/proc/self/exe", nullptr, nullptr, arguments.data(), environ);
    if (failed != 0) {
        std::fprintf(stderr, "%s could not run alone: %s\n", road.name.c_str(), std::strerror(failed));
        return false;
    }
    int status = 0;
    while (waitpid(child, &status, 0) < 0)
        if (errno != EINTR) return false;
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        std::fprintf(stderr, "%s failed in its own process\n", road.name.c_str());
        return false;
    }
    return true;
}

}  // namespace

std::string takePointsFile(int& argc, char** argv) {
    std::string file;
    int kept = 0;
    for (int i = 0; i < argc; ++i) {
        const std::string_view argument(argv[i]);
        if (i > 0 && argument.starts_with(kPointsArgument))
            file = argument.substr(std::strlen(kPointsArgument));
        else
            argv[kept++] = argv[i];
    }
    argc = kept;
    return file;
}

bool runEachRoadAlone(int argc, char** argv, ScaleReporter& reporter) {
    bool complete = true;
    for (const Road& road : listRoads(argc, argv)) {
        char pattern[] = "/tmp/karn-scale-points-XXXXXX";
        const int descriptor = mkstemp(pattern);
        if (descriptor < 0) return false;
        close(descriptor);
        // Points are loaded only after the child exited with 0; the file is removed either way.
        const bool ran = runRoad(argc, argv, road, pattern) && reporter.LoadPoints(pattern);
        unlink(pattern);
        complete = ran && complete;
    }
    return complete;
}

}  // namespace scaleroads
