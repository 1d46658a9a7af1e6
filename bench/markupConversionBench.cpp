// The markup converter on tagged texts of 1, 10 and 100 paragraphs, each with a bold and an
// italic run, converted against the server's value of the same text as context: with the
// sample's conversion table (one candidate), and with one more entry whose start text begins
// like that of "b" (two candidates per bold run, up to the converter's bound). Each run shows
// the time per call, the candidates the expansion made, and the peak heap of one call, also
// as a multiple of the tagged text's bytes (the converter's bound times a few at most).
//
// The table comes from karn-sim serving the sample catalogue on loopback, logged in to as the
// editor; the program runs over the stand-in host with a temporary home folder.

#include "bench/LogicBenchSession.h"
#include "bench/ServerSessionEnd.h"
#include "bench/ThreadHeap.h"
#include "generic/dbInterface/dtpBase64Utils.h"
#include "generic/dbInterface/dtpDBInterface.h"
#include "generic/dtpKARNStringUtils.h"
#include "generic/dtpStringToKARN.h"
#include "generic/dtpUserDetail.h"
#include "tools/karn-sim/Server.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <set>
#include <string>

namespace {

const char* const kPassword = "karn-demo";

struct Environment {
    LogicBenchSession bench;
    std::unique_ptr<karnsim::Server> server;
    // Whether the served table has the entry beginning like "b".
    bool ambiguous = false;

    ~Environment() {
        endServerSession(server.get());
    }

    bool setUp() {
        std::string error;
        if (!bench.start(false, error)) return fail(error);
        server = karnsim::Server::start(KARN_SIM_SAMPLE_CATALOGUE, {}, error);
        if (!server) return fail(error);
        const std::string password =
            dtpBase64Utils::encode(reinterpret_cast<const unsigned char*>(kPassword), std::string(kPassword).size());
        dtpDBInterface::it()->userDetail = std::make_unique<dtpUserDetail>(
            L"editor", password, dtpKARNStringUtils::fromUTF8(server->url()), L"", 0, L"", "");
        dtpDBInterface::it()->clearCache();
        return true;
    }

    // Serves the sample's table, with or without the extra entry, and has the converter
    // rebuild its tables as after a reload.
    bool serve(bool withExtraEntry) {
        if (withExtraEntry == ambiguous) return true;
        const bool changed = server->state().catalogue.modify([&](karnsim::Catalogue& catalogue) {
            if (withExtraEntry) {
                karnsim::Conversion strong;
                strong.pubID = 1;
                strong.convNo = 8;
                strong.name = "strong";
                strong.convStart = "<ct:Bold>";
                strong.convStop = "<ct:>";
                strong.wrapInTags = true;
                catalogue.conversions.push_back(strong);
            } else {
                catalogue.conversions.pop_back();
            }
        });
        if (!changed) return false;
        ambiguous = withExtraEntry;
        dtpDBInterface::it()->clearCache();
        return true;
    }

    static bool fail(const std::string& reason) {
        std::fprintf(stderr, "%s\n", reason.c_str());
        return false;
    }
};

Environment* gEnvironment = nullptr;

std::wstring taggedText(int paragraphs) {
    std::wstring text = L"<pstyle:Body>";
    for (int paragraph = 0; paragraph < paragraphs; ++paragraph) {
        const std::wstring number = std::to_wstring(paragraph + 1);
        text += L"Paragraph " + number + L" has <ct:Bold>bold words<ct:> and <ct:Italic>italic ones<ct:>.\r\n";
    }
    return text;
}

std::wstring serverValue(int paragraphs) {
    std::wstring text;
    for (int paragraph = 0; paragraph < paragraphs; ++paragraph) {
        const std::wstring number = std::to_wstring(paragraph + 1);
        text += L"Paragraph " + number + L" has <b>bold words</b> and <i>italic ones</i>.\n";
    }
    return text;
}

void convert(benchmark::State& state, bool ambiguous) {
    if (!gEnvironment->serve(ambiguous)) {
        state.SkipWithError("the conversion table could not be changed");
        return;
    }
    const int paragraphs = static_cast<int>(state.range(0));
    const std::wstring tagged = taggedText(paragraphs);
    const std::wstring context = serverValue(paragraphs);
    const dtpStringToKARN& converter = dtpStringToKARN::it();

    std::set<std::wstring> candidates;
    std::wstring stripped = tagged;
    converter.stripLeadingTags(stripped);
    converter.process(stripped, 0, candidates);

    for (auto _ : state) {
        std::wstring text = tagged;
        converter.process(text, context);
        benchmark::DoNotOptimize(text);
    }
    state.counters["candidates"] = static_cast<double>(candidates.size());

    if (threadheap::available()) {
        std::wstring text = tagged;
        threadheap::start();
        converter.process(text, context);
        threadheap::stop();
        const double peak = static_cast<double>(threadheap::peak());
        state.counters["peak_B"] = peak;
        state.counters["peak_per_text_B"] = peak / static_cast<double>(tagged.size() * sizeof(wchar_t));
    }
}

void BM_ConvertWithSampleTable(benchmark::State& state) {
    convert(state, false);
}
BENCHMARK(BM_ConvertWithSampleTable)->Arg(1)->Arg(10)->Arg(100)->Unit(benchmark::kMillisecond);

void BM_ConvertWithTwoEntriesForBold(benchmark::State& state) {
    convert(state, true);
}
BENCHMARK(BM_ConvertWithTwoEntriesForBold)->Arg(1)->Arg(10)->Arg(100)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    return runBenchmarksOver(argc, argv, gEnvironment, "the benchmark's server could not be made");
}
