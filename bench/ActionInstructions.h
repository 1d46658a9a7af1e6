#pragma once

// The instructions of each action, counted by callgrind when the benchmarks are built with
// KARN_BENCH_CALLGRIND (bench/instructions does so and runs them under it): the count runs on
// the benchmark's thread only while a ClientTime is started, so neither the set-up around an
// action nor the server's threads are counted, and each run's count is written out under the
// run's name with the number of actions it made, when the run is reported. Without the define
// every call here is empty, so a normal build measures what it always did.

#include <string>

#ifdef KARN_BENCH_CALLGRIND
#include <valgrind/callgrind.h>
#endif

namespace benchinstructions {

#ifdef KARN_BENCH_CALLGRIND
struct Counting {
    bool on = false;
    long actions = 0;  // of the run being made
};
inline Counting& counting() {
    static Counting state;
    return state;
}

// Counting follows the thread (callgrind keeps the collection state per thread); the
// instrumentation, which is process-wide, is on only while an action runs, so the set-up runs at
// the speed of a plain run under the tool.
inline void actionBegins() {
    Counting& state = counting();
    if (state.on) return;
    state.on = true;
    ++state.actions;
    CALLGRIND_START_INSTRUMENTATION;
    CALLGRIND_TOGGLE_COLLECT;
}
inline void actionEnds() {
    Counting& state = counting();
    if (!state.on) return;
    state.on = false;
    CALLGRIND_TOGGLE_COLLECT;
    CALLGRIND_STOP_INSTRUMENTATION;
}
// Writes what the run's actions cost, named "NAME actions=N", and starts the next run from zero.
inline void runEnds(const std::string& name) {
    Counting& state = counting();
    actionEnds();
    const std::string label = name + " actions=" + std::to_string(state.actions);
    CALLGRIND_DUMP_STATS_AT(label.c_str());
    state.actions = 0;
}
#else
inline void actionBegins() {}
inline void actionEnds() {}
inline void runEnds(const std::string&) {}
#endif

}  // namespace benchinstructions
