#pragma once

// How often a full run repeats each size of a benchmark program. A size whose run takes a
// second runs one iteration, and one burst of other work on the machine would decide its
// figure; repeated, the least (or the median) of the repetitions decides. A count given on
// the command line (--benchmark_repetitions=N) holds instead: bench/smoke asks for one, so
// the smoke run stays as short as one repetition. A count set in code (->Repetitions(n))
// holds over both. The least measuring time of a repetition is given the same way, so that the
// smoke run's shortest time holds too.

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace benchrepetitions {

// The program's arguments with "--benchmark_repetitions=<repetitions>" added when they give no
// count of their own, ended by a null pointer as benchmark::Initialize takes them (its count
// is the vector's size less one). Interleaved, the repetitions of all runs so added go in a
// random order unless the arguments say otherwise: the sizes of a road then meet the same
// spells of load on the machine, and their ratio does not follow which came first. With
// minSeconds above 0, "--benchmark_min_time=<minSeconds>" is added likewise.
inline std::vector<char*> withDefault(int argc, char** argv, int repetitions, bool interleaved = false,
                                      double minSeconds = 0) {
    static char interleave[] = "--benchmark_enable_random_interleaving=true";
    static std::string added;
    static std::string addedTime;
    std::vector<char*> arguments(argv, argv + argc);
    const auto given = [&](const char* flag) {
        return std::any_of(arguments.begin(), arguments.end(), [flag](const char* argument) {
            return std::strncmp(argument, flag, std::strlen(flag)) == 0;
        });
    };
    if (!given("--benchmark_repetitions") && repetitions > 1) {
        added = "--benchmark_repetitions=" + std::to_string(repetitions);
        arguments.push_back(added.data());
        if (interleaved && !given("--benchmark_enable_random_interleaving")) arguments.push_back(interleave);
    }
    if (!given("--benchmark_min_time") && minSeconds > 0) {
        addedTime = "--benchmark_min_time=" + std::to_string(minSeconds);
        arguments.push_back(addedTime.data());
    }
    arguments.push_back(nullptr);
    return arguments;
}

}  // namespace benchrepetitions
