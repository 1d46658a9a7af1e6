// The column model with used space of a page holding 300 frames in three columns, beside the
// host's visit of the same spread's items alone. The model adds one walk, one sort of the
// collected edges and one sweep: its time should stay within a small factor of the visit's.

#include "bench/LogicBenchSession.h"
#include "generic/dtpPagePlaceData.h"
#include "host/doc/DocQuery.h"
#include "host/doc/IHierarchy.h"
#include "host/doc/ISpread.h"
#include "host/doc/ItemManipulator.h"
#include "host/doc/testsupport/DocumentBuilder.h"
#include "indesign/logicCode/inKARNDocumentHelper.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <string>


namespace {

constexpr int kFrames = 300;

struct Environment {
    LogicBenchSession bench;
    docfixture::DocumentBuilder builder;

    bool setUp() {
        std::string error;
        if (!bench.start(true, error)) return false;

        // A grid of 300 frames over the page, each a quarter of a column wide, some straddling
        // two columns, overlapping their neighbours below.
        builder.PageSize(612, 792).Columns(3, 12);
        if (builder.Build().IsNull()) return false;
        for (int i = 0; i < kFrames; ++i) {
            const double left = 36 + (i % 10) * 54;
            const double top = 36 + (i / 10) * 24;
            if (builder.Rectangle(0, PMRect(left, top, left + 60, top + 30)).IsNull()) return false;
        }
        return true;
    }
};

Environment* gEnvironment = nullptr;

class CountingVisitor : public ItemManipulator {
public:
    bool ManipulateItem(IHierarchy* item) override {
        fCount += item != nullptr ? 1 : 0;
        return true;
    }
    int fCount = 0;
};

void BM_ColumnModelWithUsedSpace(benchmark::State& state) {
    const inKARNDocumentHelper adapter(gEnvironment->builder.GetDocument());
    for (auto _ : state) {
        dtpPagePlaceData model;
        if (!adapter.getColumnData(model, 0, true, {})) state.SkipWithError("no column model");
        benchmark::DoNotOptimize(model.columns.data());
    }
    state.SetItemsProcessed(state.iterations() * kFrames);
}
BENCHMARK(BM_ColumnModelWithUsedSpace)->Unit(benchmark::kMicrosecond);

void BM_HostVisitOfPageItems(benchmark::State& state) {
    const Database* db = gEnvironment->builder.GetDataBase();
    InterfacePtr<ISpread> spread = Query<ISpread>(db, gEnvironment->builder.GetSpread(0));
    for (auto _ : state) {
        CountingVisitor visitor;
        spread->VisitItems(&visitor);
        benchmark::DoNotOptimize(visitor.fCount);
    }
    state.SetItemsProcessed(state.iterations() * kFrames);
}
BENCHMARK(BM_HostVisitOfPageItems)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    return runBenchmarksOver(argc, argv, gEnvironment, "the benchmark's document could not be made");
}
