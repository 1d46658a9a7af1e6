// One long attribute handed to the logic plug-in by a script: once through app.karnLogic.xmlAction
// (an action no one answers, so that only the road of the text is timed: conversion, trace,
// parse, well-formedness check) and once through the plain method getPreference. The script
// builds the text once and times four calls itself; reports milliseconds per call (wall time
// of the script's clock) and per byte: both roads must grow in proportion to the length, and
// the xmlAction road stay of the same order as the plain method.
// Each size runs one iteration: a full run repeats it three times (Repetitions.h); bench/smoke asks
// for one repetition.

#include "bench/ClientTime.h"
#include "bench/LogicBenchSession.h"
#include "host/script/IScriptRunner.h"
#include "host/session/IScriptUtils.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

struct Environment {
    LogicBenchSession bench;

    bool setUp() {
        std::string error;
        return bench.start(true, error, true);
    }

    // Runs the script from a file and gives its result; false when it fails.
    bool run(const std::string& script, std::string& result) {
        const std::filesystem::path file = bench.root() / "xmlActionBench.jsx";
        std::ofstream(file) << script;
        Session& session = bench.session();
        InterfacePtr<IScriptUtils> utils(dynamic_cast<IScriptUtils*>(session.QueryUtils(IID_ISCRIPTUTILS)));
        InterfacePtr<IScriptRunner> runner(utils != nullptr ? utils->QueryScriptRunner(IDFile(file.string())) : nullptr);
        if (runner == nullptr) return false;
        RunScriptParams params(runner);
        params.SetShowErrorAlert(false);
        const bool ran = runner->RunFile(IDFile(file.string()), params) == kSuccess;
        result = params.GetResult().GetUTF8String();
        return ran;
    }
};

Environment* gEnvironment = nullptr;

// The script: builds an attribute of `bytes` letters into `s` by doubling (the engine's own
// joins and appends are not linear), then times `calls` calls in milliseconds as its result.
std::string script(long bytes, const std::string& call) {
    return "var a = 'a'; while (a.length < " + std::to_string(bytes) + ") a += a;\n"
           "var s = '<benchNoSuchAction a=\"' + a.substring(0, " + std::to_string(bytes) + ") + '\"/>';\n"
           "var start = Date.now(); for (var k = 0; k < 4; ++k) " + call + "\n"
           "'' + (Date.now() - start);";
}

void runScript(benchmark::State& state, const std::string& call) {
    const long bytes = state.range(0);
    const std::string text = script(bytes, call);
    for (auto _ : state) {
        ClientTime time;
        time.start();
        std::string result;
        const bool ok = gEnvironment->run(text, result);
        time.stop();
        if (!ok) state.SkipWithError("the script failed");
        const double perCall = std::atof(result.c_str()) / 4.0;
        state.counters["script_ms"] = time.client() * 1e3;
        state.counters["ms_per_call"] = perCall;
        state.counters["ns_per_byte_per_call"] = perCall * 1e6 / static_cast<double>(bytes);
    }
}

void BM_PlainMethod(benchmark::State& state) {
    runScript(state, "app.karnLogic.getPreference(s);");
}
void BM_XmlAction(benchmark::State& state) {
    runScript(state, "app.karnLogic.xmlAction(s);");
}

BENCHMARK(BM_PlainMethod)->Arg(1 << 20)->Arg(4 << 20)->Arg(16 << 20)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_XmlAction)->Arg(1 << 20)->Arg(4 << 20)->Arg(16 << 20)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    return runBenchmarksOver(argc, argv, gEnvironment, "the xmlAction benchmark cannot set up", 3);
}
