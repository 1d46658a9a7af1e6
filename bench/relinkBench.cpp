// Relinking the image frames of documents of 75, 150 and 300 frames, each showing a product
// image of the sample catalogue from karn-sim on loopback:
// - perform(document, false), the "relinkAssets" action: every frame's assets read again and
//   its link re-imported;
// - perform(document, true) with no link missing, the run that comes with every document
//   opened while automatic relinking is on: every frame's links looked at, nothing read.
// Each prints the client's processor time and the karn-sim calls per frame; the summary says whether the time
// grows linearly with the frames. A full run repeats every size three times and the summary judges
// the least (Repetitions.h); bench/smoke asks for one repetition.
//
// Real conditions: the log is initialised as the plug-in does at start-up (debug traces off),
// and the client is logged in to the server as after the connect dialog.

#include "bench/ClientTime.h"
#include "bench/LogicBenchSession.h"
#include "bench/ScaleReporter.h"
#include "bench/ServerSessionEnd.h"
#include "generic/dbInterface/dtpDBInterface.h"
#include "generic/dbInterface/dtpObjectRetrievalInterface.h"
#include "generic/dtpDocument.h"
#include "generic/dtpKARNPageItemDataHolder.h"
#include "generic/dtpKARNStringUtils.h"
#include "generic/dtpPageFactory.h"
#include "generic/dtpPageItemAsset.h"
#include "generic/dtpPageItemIDData.h"
#include "generic/dtpQueryHolder.h"
#include "generic/dtpUpdateOptions.h"
#include "generic/functionHandling/dtpRelinkAssetHandler.h"
#include "host/doc/testsupport/DocumentBuilder.h"
#include "indesign/logicCode/inKARNDocumentHelper.h"
#include "tools/karn-sim/CatalogueFolder.h"
#include "tools/karn-sim/Server.h"

#include <benchmark/benchmark.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int kFramesPerPage = 10;

struct ImageDocument {
    docfixture::DocumentBuilder builder;
    std::unique_ptr<dtpDocument> document;
};

struct Environment {
    LogicBenchSession bench;
    std::unique_ptr<karnsim::Server> server;
    std::map<int, std::unique_ptr<ImageDocument>> documents;

    ~Environment() {
        documents.clear();
        endServerSession(server.get());
    }

    bool setUp() {
        std::string error;
        if (!bench.start(true, error)) return fail(error);
        karnsim::CatalogueLoad load = karnsim::loadCatalogue(KARN_SIM_SAMPLE_CATALOGUE);
        if (!load.ok()) return fail(load.errors.front());
        server = karnsim::Server::start(std::move(load.catalogue), {}, error);
        if (!server) return fail(error);
        // The images travel inside the object details, where no server path reaches them.
        const bool changed = server->state().catalogue.modify([](karnsim::Catalogue& c) {
            std::vector<std::string> assets;
            for (const karnsim::CatalogueObject& object : c.objects())
                if (object.type == "Asset") assets.push_back(object.id);
            for (const std::string& id : assets) c.findObject(id)->relativePath.reset();
        });
        if (!changed) return fail("the catalogue could not be changed");
        logInAsSampleEditor(*server);
        return true;
    }

    // The document of that many image frames, each bound to a product's image and mounted, made
    // on first use.
    dtpDocument* document(int frames) {
        std::unique_ptr<ImageDocument>& made = documents[frames];
        if (made) return made->document.get();
        made = std::make_unique<ImageDocument>();
        const int pages = (frames + kFramesPerPage - 1) / kFramesPerPage;
        if (made->builder.PageSize(600, 800).Pages(pages).Build().IsNull()) return nullptr;
        for (int index = 0; index < frames; ++index) {
            const double top = 20 + (index % kFramesPerPage) * 77;
            const UIDRef frame = made->builder.Rectangle(index / kFramesPerPage, PMRect(20, top, 300, top + 70));
            if (frame.IsNull() || !mount(frame, index)) return nullptr;
        }
        made->document = std::make_unique<dtpDocument>(new inKARNDocumentHelper(made->builder.GetDocument()));
        return made->document.get();
    }

    // Binds the frame to the image of one of the twenty products and mounts it, as placing does.
    static bool mount(const UIDRef& frame, int index) {
        std::unique_ptr<dtpPageItem> item = dtpPageFactory::getPageItem(dtpPageItemIDData(frame), -1);
        if (!item) return false;
        dtpKARNPageItemDataHolder data;
        data.object = dtpKARNObjectRef(L"P-" + std::to_wstring(1001 + index % 20), L"Product");
        data.attribID = dtpAttribID(L"MainImage");
        data.masterVersionContext = dtpContextID(L"EN");
        data.workspace = dtpWorkspaceID(L"Main");
        item->setKARNPageItemData(data);
        item = dtpPageFactory::getPageItem(dtpPageItemIDData(frame), -1);
        auto* asset = dynamic_cast<dtpPageItemAsset*>(item.get());
        if (asset == nullptr) return false;
        dtpQueryHolder holder;
        asset->getUpdateQuery(holder, dtpUpdateOptions::everything(false), false);
        dtpObjectRetrievalInterface::it()->prefetchData(holder.getQueryRequests(), true);
        const bool mounted = asset->importAssetData(false, false, false, dtpPageItem::kUpdateValues) == 1;
        dtpObjectRetrievalInterface::it()->clearPrefetchCache(false);
        return mounted;
    }

    size_t serverCalls() const { return server->requests().size(); }

    static bool fail(const std::string& reason) {
        std::fprintf(stderr, "%s\n", reason.c_str());
        return false;
    }
};

Environment* gEnvironment = nullptr;

void relink(benchmark::State& state, bool onlyMissing) {
    const int frames = static_cast<int>(state.range(0));
    dtpDocument* document = gEnvironment->document(frames);
    if (document == nullptr) {
        state.SkipWithError("the document could not be made");
        return;
    }
    const size_t callsBefore = gEnvironment->serverCalls();
    ClientTime time;
    for (auto _ : state) {
        time.start();
        benchmark::DoNotOptimize(dtpRelinkAssetHandler::it()->perform(*document, onlyMissing));
        time.stop();
    }
    const auto expected = onlyMissing ? 0 : frames;
    if (dtpRelinkAssetHandler::it()->getRelinkedCount() != expected ||
        !dtpRelinkAssetHandler::it()->getPendingAssets().empty())
        state.SkipWithError("the run did not relink what it should have");
    const double runs = static_cast<double>(state.iterations());
    time.report(state, frames, "frame");
    state.counters["calls_per_frame"] =
        static_cast<double>(gEnvironment->serverCalls() - callsBefore) / runs / static_cast<double>(frames);
    state.counters["per_frame"] = benchmark::Counter(
        static_cast<double>(frames), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void BM_RelinkEveryFrame(benchmark::State& state) { relink(state, false); }
BENCHMARK(BM_RelinkEveryFrame)->Arg(75)->Arg(150)->Arg(300)->Unit(benchmark::kMillisecond);

void BM_RelinkOnOpeningNothingMissing(benchmark::State& state) { relink(state, true); }
BENCHMARK(BM_RelinkOnOpeningNothingMissing)->Arg(75)->Arg(150)->Arg(300)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    return runScaleBenchmarksOver(argc, argv, gEnvironment, "the benchmark's server could not be made");
}
