#pragma once

// How often a full run repeats each size of a benchmark program. A size whose run takes a
// second runs one iteration, and one burst of other work on the machine would decide its
// figure; repeated, the least (or the median) of the repetitions decides. A count given on
// the command line (--benchmark_repetitions=N) holds instead: bench/smoke asks for one, so
// the smoke run stays as short as one repetition. A count set in code (->Repetitions(n))
// holds over both.

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace benchrepetitions {

// The program's arguments with "--benchmark_repetitions=<repetitions>" added when they give no
// count of their own, ended by a null pointer as benchmark::Initialize takes them (its count
// is the vector's size less one).
inline std::vector<char*> withDefault(int argc, char** argv, int repetitions) {
    static const char kFlag[] = "--benchmark_repetitions";
    static std::string added;
    std::vector<char*> arguments(argv, argv + argc);
    const bool given = std::any_of(arguments.begin(), arguments.end(), [](const char* argument) {
        return std::strncmp(argument, kFlag, sizeof kFlag - 1) == 0;
    });
    if (!given && repetitions > 1) {
        added = std::string(kFlag) + "=" + std::to_string(repetitions);
        arguments.push_back(added.data());
    }
    arguments.push_back(nullptr);
    return arguments;
}

}  // namespace benchrepetitions
