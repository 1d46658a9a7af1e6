// A long headless session, as a server host runs its scripts: one script makes a document from
// the planned page PG-2, places CL-FOOT on its first page, updates it and closes it, deleting
// its file, many times over, against karn-sim on loopback serving the sample catalogue. The
// roads run at doubling counts, one after the other in the same session, after a few that
// fill the session's caches. Each size reports the heap the benchmark's thread (the host's and
// the connector's; karn-sim runs on threads of its own) still holds after its roads, in all
// and per road. After the runs the summary gives those per size and "flat" when the largest
// count kept less than 1 KiB per road (a session that keeps something of every road grows by
// about the same per road at every count), else "grows". A session that recorded every command
// and notification kept about 40 KB a road; under the bound stays the change journal of the
// session's workspace (the tagged-text export preferences set at each text import), about
// 0.65 KB a road, which the journal's own limit of 65,536 changes holds.
//   build/release/bench/karn_bench_headless_session

#include "bench/FreedMemoryKept.h"
#include "bench/LogicBenchSession.h"
#include "bench/ServerSessionEnd.h"
#include "bench/ThreadHeap.h"
#include "host/script/IScriptRunner.h"
#include "host/session/IScriptUtils.h"
#include "tools/karn-sim/CatalogueFolder.h"
#include "tools/karn-sim/Server.h"

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int kWarmRoads = 4;
constexpr double kMostKeptPerRoad = 1024;

// The script of `roads` roads; its result is the number of documents open at its end.
std::string roadsScript(int roads) {
    return "var module = '<placedata x=\"0\" y=\"0\" versionid=\"V-BASE\">' +\n"
           "    '<objectplace><objectref O=\"CL-FOOT\" OT=\"Classification\"/></objectplace></placedata>';\n"
           "for (var road = 0; road < " +
           std::to_string(roads) +
           "; ++road) {\n"
           "    var doc = app.karnLogic.createDocumentFromPlan('EN', 'Main', 'PG-2', 'Planned Page');\n"
           "    if (!doc.pages[0].xmlAction(module)) throw new Error('CL-FOOT was not placed');\n"
           "    if (!doc.updateFromKARN(true, true, true, true, [], [], [], true, true, true, true, true))\n"
           "        throw new Error('the update failed');\n"
           "    var closed = doc.xmlAction('<closeDocument andDelete=\"1\"/>');\n"
           "    if (closed != 'OK') throw new Error('the close answered ' + closed);\n"
           "}\n"
           "'' + app.documents.length;";
}

struct Environment {
    LogicBenchSession bench;
    std::unique_ptr<karnsim::Server> server;

    ~Environment() { endServerSession(server.get()); }

    bool setUp() {
        std::string error;
        if (!bench.start(true, error, true, true)) return fail(error);
        // As karn-host runs its script: nobody reads the session's records.
        bench.session().KeepRecords(false);
        karnsim::CatalogueLoad load = karnsim::loadCatalogue(KARN_SIM_SAMPLE_CATALOGUE);
        if (!load.ok()) return fail(load.errors.front());
        server = karnsim::Server::start(std::move(load.catalogue), {}, error);
        if (server == nullptr) return fail(error);
        logInAsSampleEditor(*server);
        std::string open;
        if (!run(kWarmRoads, open, error)) return fail(error);
        return true;
    }

    // Runs the roads in one script; false with the script's message when it fails.
    bool run(int roads, std::string& result, std::string& error) {
        const std::filesystem::path file = bench.root() / "roads.jsx";
        std::ofstream(file) << roadsScript(roads);
        Session& session = bench.session();
        InterfacePtr<IScriptUtils> utils(dynamic_cast<IScriptUtils*>(session.QueryUtils(IID_ISCRIPTUTILS)));
        InterfacePtr<IScriptRunner> runner(utils != nullptr ? utils->QueryScriptRunner(IDFile(file.string())) : nullptr);
        if (runner == nullptr) {
            error = "no script engine";
            return false;
        }
        RunScriptParams params(runner);
        params.SetShowErrorAlert(false);
        const bool ran = runner->RunFile(IDFile(file.string()), params) == kSuccess;
        result = params.GetResult().GetUTF8String();
        error = params.GetErrorMessage().GetUTF8String();
        return ran;
    }

    static bool fail(const std::string& error) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return false;
    }
};

Environment* gEnvironment = nullptr;

void BM_HeadlessDocumentRoads(benchmark::State& state) {
    const int roads = static_cast<int>(state.range(0));
    if (!threadheap::available()) return state.SkipWithError("the thread's heap cannot be counted here");
    for (auto _ : state) {
        std::string open;
        std::string error;
        threadheap::start();
        const bool ran = gEnvironment->run(roads, open, error);
        threadheap::stop();
        if (!ran) return state.SkipWithError(("the roads failed: " + error).c_str());
        if (open != "0") return state.SkipWithError(("documents left open: " + open).c_str());
    }
    const double kept = static_cast<double>(threadheap::live());
    state.counters["roads"] = roads;
    state.counters["kept_bytes"] = kept;
    state.counters["kept_bytes_per_road"] = kept / roads;
}
// One iteration each: a size is a count of roads, and the next size runs on in the same session.
BENCHMARK(BM_HeadlessDocumentRoads)->Arg(25)->Arg(50)->Arg(100)->Arg(200)->Iterations(1)->Unit(benchmark::kMillisecond);

// The console report, then per size the heap kept after its roads and the verdict.
class KeptReporter : public benchmark::ConsoleReporter {
public:
    // Coloured only on a terminal: the output of a full run is read from files too.
    KeptReporter() {
        if (!isatty(fileno(stdout))) output_options_ = OO_Tabular;
    }

    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            if (run.error_occurred || run.run_type != Run::RT_Iteration) continue;
            const auto kept = run.counters.find("kept_bytes");
            if (kept == run.counters.end() || run.run_name.args.empty()) continue;
            fKept[std::stoll(run.run_name.args)] = kept->second.value;
        }
    }

    void PrintSummary() const {
        if (fKept.empty()) return;
        std::printf("\nHeap the session kept after a run of roads (make from PG-2, place CL-FOOT, update, close\n"
                    "and delete), on the host's thread; flat: under %.0f bytes per road at the largest count.\n",
                    kMostKeptPerRoad);
        std::printf("%8s %14s %14s\n", "roads", "kept bytes", "per road");
        for (const auto& [roads, kept] : fKept)
            std::printf("%8lld %14.0f %14.1f\n", static_cast<long long>(roads), kept, kept / roads);
        // One count alone (bench/smoke runs the least) still holds what the first roads filled.
        if (fKept.size() < 2) return (void)std::printf("verdict: none from one count\n");
        const auto& [largest, kept] = *fKept.rbegin();
        std::printf("verdict: %s\n", kept / largest < kMostKeptPerRoad ? "flat" : "grows");
    }

private:
    std::map<int64_t, double> fKept;
};

}  // namespace

int main(int argc, char** argv) {
    keepFreedMemoryInProcess();
    benchmark::Initialize(&argc, argv);
    Environment environment;
    gEnvironment = &environment;
    if (!environment.setUp()) {
        std::fprintf(stderr, "the headless session benchmark cannot set up\n");
        return 1;
    }
    KeptReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.PrintSummary();
    benchmark::Shutdown();
    gEnvironment = nullptr;
    return 0;
}
