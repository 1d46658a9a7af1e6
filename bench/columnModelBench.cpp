// The column model with used space of a page holding 300 frames in three columns, beside the
// host's visit of the same spread's items alone. The model adds one walk, one sort of the
// collected edges and one sweep: its time should stay within a small factor of the visit's.

#include "generic/dtpLog.h"
#include "generic/dtpPagePlaceData.h"
#include "host/doc/DocQuery.h"
#include "host/doc/DocumentClasses.h"
#include "host/doc/IHierarchy.h"
#include "host/doc/ISpread.h"
#include "host/doc/ItemManipulator.h"
#include "host/doc/testsupport/DocumentBuilder.h"
#include "host/layout/LayoutClasses.h"
#include "host/session/Session.h"
#include "host/text/TextClasses.h"
#include "indesign/logicCode/inKARNDocumentHelper.h"
#include "indesign/logicCode/inKARNLogicRegistration.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

namespace fs = std::filesystem;

namespace {

constexpr int kFrames = 300;

struct Environment {
    fs::path root;
    std::optional<std::string> previousHome;
    std::unique_ptr<Session> session;
    docfixture::DocumentBuilder builder;

    bool setUp() {
        char pattern[] = "/tmp/karn-bench-XXXXXX";
        const char* made = ::mkdtemp(pattern);
        if (made == nullptr) return false;
        root = made;
        const fs::path home = root / "home";
        fs::create_directories(home);
        if (const char* current = std::getenv("HOME")) previousHome = current;
        ::setenv("HOME", home.c_str(), 1);
        dtpLog::resetInstance();
        SessionOptions options;
        options.homeFolder = home.string();
        session = std::make_unique<Session>(options);
        RegisterDocumentClasses(session->GetObjectModel());
        RegisterTextClasses(session->GetObjectModel());
        RegisterLayoutClasses(session->GetObjectModel());
        if (!session->LoadPlugIn("inKARNLogic", &registerInKARNLogic)) return false;
        dtpLog::it().initialise();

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

    void tearDown() {
        session.reset();
        dtpLog::resetInstance();
        if (previousHome) {
            ::setenv("HOME", previousHome->c_str(), 1);
        } else {
            ::unsetenv("HOME");
        }
        std::error_code ignored;
        fs::remove_all(root, ignored);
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
    benchmark::Initialize(&argc, argv);
    Environment environment;
    gEnvironment = &environment;
    if (!environment.setUp()) {
        std::fprintf(stderr, "the benchmark's document could not be made\n");
        environment.tearDown();
        return 1;
    }
    benchmark::RunSpecifiedBenchmarks();
    environment.tearDown();
    benchmark::Shutdown();
    return 0;
}
