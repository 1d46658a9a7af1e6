#pragma once

// The processor time of the client and of the server beside it while a road runs. The connector
// runs on the benchmark's thread and karn-sim, in the same process, on threads of its own: the
// thread's clock is the client's time whatever the server costs, and the process's clock less
// the thread's is the server's. Roads are judged on the client's time, so that a server's fixed
// cost per object cannot hide the client's growth, and other work on the machine, which moves
// wall time, moves neither.

#include "bench/ActionInstructions.h"

#include <benchmark/benchmark.h>

#include <ctime>
#include <string>

class ClientTime {
public:
    void start() {
        fClientStart = now(CLOCK_THREAD_CPUTIME_ID);
        fProcessStart = now(CLOCK_PROCESS_CPUTIME_ID);
        benchinstructions::actionBegins();
    }
    void stop() {
        benchinstructions::actionEnds();
        const double client = now(CLOCK_THREAD_CPUTIME_ID) - fClientStart;
        fClient += client;
        fServer += now(CLOCK_PROCESS_CPUTIME_ID) - fProcessStart - client;
    }
    double client() const { return fClient; }
    double server() const { return fServer; }

    // For the scale summary: the units of one pass and the client's time of one pass, where each
    // of the state's iterations ran passesPerIteration passes; beside them both times per unit in
    // milliseconds ("client_cpu_per_<unit>_ms", "server_cpu_per_<unit>_ms").
    void report(benchmark::State& state, double units, const std::string& unit = "unit",
                int passesPerIteration = 1) const {
        const double passes = static_cast<double>(state.iterations()) * passesPerIteration;
        if (passes <= 0 || units <= 0) return;
        state.counters["units"] = units;
        state.counters["seconds"] = fClient / passes;
        state.counters["client_cpu_per_" + unit + "_ms"] = fClient / passes / units * 1e3;
        state.counters["server_cpu_per_" + unit + "_ms"] = fServer / passes / units * 1e3;
    }

private:
    static double now(clockid_t clock) {
        timespec time{};
        clock_gettime(clock, &time);
        return static_cast<double>(time.tv_sec) + static_cast<double>(time.tv_nsec) * 1e-9;
    }

    double fClientStart = 0;
    double fProcessStart = 0;
    double fClient = 0;
    double fServer = 0;
};
