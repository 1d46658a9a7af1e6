// 10,000 afterSetRowData raises with "defaultHandler.jsx" in the handler folder: first with the
// file's default filter, which keeps the row events from it, then with the filter cleared, so
// that every raise runs the script, which reads "rowNumber". Reports microseconds of processor
// time per raise and, for the unfiltered runs, per script run; a filtered raise costs a map
// lookup, an unfiltered one a script run, both the same for every raise (linear in the number
// of raises).
// Each size runs one iteration: a full run repeats it three times (Repetitions.h); bench/smoke asks
// for one repetition.

#include "bench/ClientTime.h"
#include "bench/LogicBenchSession.h"
#include "generic/dbInterface/dtpPerformance.h"
#include "generic/dtpKARNAssetUtils.h"
#include "generic/dtpKARNLogicEvent.h"
#include "generic/dtpKARNStringUtils.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace {

struct Environment {
    LogicBenchSession bench;

    bool setUp() {
        std::string error;
        if (!bench.start(true, error, true)) return false;
        const std::filesystem::path folder =
            dtpKARNStringUtils::toUTF8(dtpKARNAssetUtils::getFolderPath(dtpKARNAssetUtils::ScriptFolder));
        std::ofstream(folder / "defaultHandler.jsx")
            << "var e = app.karnEvent; if (e.getValue('event') == 'afterAddPage') e.setValue('clearEventFilter', "
               "'afterSetRowData'); var row = e.getValue('rowNumber');";
        return true;
    }
};

Environment* gEnvironment = nullptr;

unsigned long scriptRuns() {
    const auto& statistics = dtpPerformance::getStatistics();
    const auto calls = statistics.find(dtpPerformance::ScriptCall);
    if (calls == statistics.end()) return 0;
    const auto rows = calls->second.find(L"afterSetRowData");
    return rows != calls->second.end() ? rows->second.count : 0;
}

void raiseRows(benchmark::State& state, bool filtered) {
    dtpKARNLogicEvent* events = dtpKARNLogicEvent::it();
    // The default filter again, then cleared by one run for another event when asked.
    events->setValue(L"setEventFilter", L"afterSetRowData");
    events->setEventHandlers({});
    events->afterSetRowData(nullptr, 0);
    if (!filtered) events->afterAddPage(UIDRef());
    const auto raises = static_cast<unsigned long>(state.range(0));
    for (auto _ : state) {
        const unsigned long before = scriptRuns();
        ClientTime time;
        time.start();
        for (unsigned long row = 0; row < raises; ++row) events->afterSetRowData(nullptr, row);
        time.stop();
        const double micros = time.client() * 1e6;
        const unsigned long runs = scriptRuns() - before;
        state.counters["us_per_raise"] = micros / static_cast<double>(raises);
        state.counters["script_runs"] = static_cast<double>(runs);
        state.counters["us_per_script_run"] = runs > 0 ? micros / static_cast<double>(runs) : 0.0;
    }
}

void BM_AfterSetRowDataFiltered(benchmark::State& state) {
    raiseRows(state, true);
}
BENCHMARK(BM_AfterSetRowDataFiltered)->Arg(1000)->Arg(10000)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_AfterSetRowDataUnfiltered(benchmark::State& state) {
    raiseRows(state, false);
}
BENCHMARK(BM_AfterSetRowDataUnfiltered)->Arg(1000)->Arg(10000)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    return runBenchmarksOver(argc, argv, gEnvironment, "the event scripts benchmark cannot set up", 3);
}
