// Whole-document updates from karn-sim on loopback over documents of 100, 500 and 2,000 text
// frames of 10 value tags each, one frame per product of a generated catalogue. Each run
// reports the time per frame, the getObjectList calls of one pass (from the server's request
// log) and the processor time of the client (the benchmark's thread) and of the server (the
// rest of the process) per frame:
// - the first update, which turns the tags a designer typed into placed elements (a fresh
//   document each run, made outside the timing);
// - the query pass with its prefetch alone (the reads of every frame gathered, fetched and the
//   prefetch cache cleared again);
// - the whole update when every value changed on the server, inside an abortable command
//   sequence that is undone outside the timing, so that every run rewrites all values;
// - the same update committed: the server's values change between runs (outside the timing)
//   and the command sequence ends normally inside it;
// - an update when nothing changed (every value compared, none written).
// One more run counts the client's peak heap during the rewriting update of 500 frames beside
// the bytes of the getObjectList replies of its prefetch.
//
// The same over catalogue documents of 100, 500 and 2,000 products of a second generated
// catalogue whose products also hold a styled value, an image and a size table: stories of ten
// products threaded through four columns, each product with three text values, its styled
// value, its image placed inline and its table. Per product: the first update, the update
// that rewrites every value, table and image (undone outside the timing) and the update that
// changes nothing. Each run checks the values, tables and images it wrote.
//
// Each road places its own documents on first use, as when it runs alone, so that none starts
// from the undo steps, caches or heap that an earlier road's updates left.
//
// After the runs, per road the client's processor time per frame or product at each size and
// whether it grows linearly with the size. Every size runs one iteration: a full run repeats each
// three times and the summary judges the least (Repetitions.h; the catalogue roads set their
// three in code); bench/smoke asks for one repetition of the others.
//
// Real conditions: the log is initialised as the plug-in does at start-up (debug traces off)
// and the client logs in to the server as it does after the connect dialog.

#include "bench/CatalogueDocument.h"
#include "bench/ClientTime.h"
#include "bench/GeneratedCatalogue.h"
#include "bench/LogicBenchSession.h"
#include "bench/ReplayedRequest.h"
#include "bench/ScaleReporter.h"
#include "bench/TaggedFramesDocument.h"
#include "bench/ThreadHeap.h"
#include "generic/dbInterface/dtpDBInterface.h"
#include "generic/dbInterface/dtpObjectRetrievalInterface.h"
#include "generic/dtpDocument.h"
#include "generic/dtpKARNCommandSequence.h"
#include "generic/dtpPageFactory.h"
#include "generic/dtpPageItem.h"
#include "generic/dtpPageItemIterator.h"
#include "generic/dtpQueryHolder.h"
#include "generic/dtpUpdateCounts.h"
#include "generic/dtpUpdateOptions.h"

#include <benchmark/benchmark.h>

#include <map>
#include <memory>
#include <optional>
#include <string>

namespace {

constexpr int kMostProducts = 2000;
constexpr int kTagsPerFrame = 10;

using UpdateDocument = benchcatalogue::TaggedFramesDocument;
using benchcatalogue::CatalogueDocument;
using benchcatalogue::CatalogueWrites;
using benchcatalogue::update;

struct Environment {
    LogicBenchSession bench;
    benchcatalogue::GeneratedCatalogue catalogue;
    benchcatalogue::GeneratedCatalogue media;
    benchcatalogue::GeneratedCatalogue* loggedIn = nullptr;
    std::map<int, std::unique_ptr<UpdateDocument>> documents;
    std::map<int, std::unique_ptr<CatalogueDocument>> catalogueDocuments;
    // The road each kind of placed document was made for. Each road places its own, as when it
    // runs alone: none starts from the undo steps, caches and heap an earlier road left.
    std::string documentsRoad;
    std::string catalogueDocumentsRoad;
    ~Environment() {
        documents.clear();
        catalogueDocuments.clear();
    }

    bool setUp() {
        std::string error;
        if (!bench.start(true, error) ||
            !catalogue.start(kMostProducts, kTagsPerFrame, KARN_SIM_SAMPLE_CATALOGUE, error) ||
            !media.start(kMostProducts, CatalogueDocument::kTextValues, KARN_SIM_SAMPLE_CATALOGUE, error, true)) {
            std::fprintf(stderr, "%s\n", error.c_str());
            return false;
        }
        loggedIn = &media;
        return true;
    }

    // The client logged in to the catalogue; the documents of the other one go, to keep the
    // heap to one kind of document at a time.
    void use(benchcatalogue::GeneratedCatalogue& wanted) {
        if (loggedIn == &wanted) return;
        if (&wanted == &catalogue) catalogueDocuments.clear();
        else documents.clear();
        wanted.logIn();
        loggedIn = &wanted;
    }

    // The road's placed catalogue document of that many products, made and placed on first use;
    // null with the reason when it could not be.
    CatalogueDocument* placedCatalogue(const char* road, int products, std::string& error) {
        use(media);
        if (catalogueDocumentsRoad != road) {
            catalogueDocuments.clear();
            catalogueDocumentsRoad = road;
        }
        auto found = catalogueDocuments.find(products);
        if (found != catalogueDocuments.end()) {
            if (!found->second) error = "the catalogue document could not be placed before";
            return found->second.get();
        }
        auto document = std::make_unique<CatalogueDocument>();
        const bool ok = document->place(products, media, error);
        return catalogueDocuments.emplace(products, ok ? std::move(document) : nullptr).first->second.get();
    }

    // The road's placed document of that many frames, made and placed on first use; null when
    // it could not be.
    UpdateDocument* placed(const char* road, int frames) {
        use(catalogue);
        if (documentsRoad != road) {
            documents.clear();
            documentsRoad = road;
        }
        auto found = documents.find(frames);
        if (found != documents.end()) return found->second.get();
        auto document = std::make_unique<UpdateDocument>();
        const bool ok = document->place(frames, kTagsPerFrame, catalogue);
        return documents.emplace(frames, ok ? std::move(document) : nullptr).first->second.get();
    }

    // The bytes of the replies to the getObjectList calls received since the count given.
    size_t replyBytesSince(size_t calls) {
        const std::vector<karnsim::CapturedRequest> requests = catalogue.server().requests().forOperation("getObjectList");
        size_t bytes = 0;
        for (size_t index = calls; index < requests.size(); ++index) {
            const std::optional<std::string> reply = benchreplay::replyTo(catalogue.server(), requests[index]);
            if (!reply) return 0;
            bytes += reply->size();
        }
        return bytes;
    }
};
Environment* gEnvironment = nullptr;

void report(benchmark::State& state, int frames, size_t callsBefore, const ClientTime& time) {
    const double runs = static_cast<double>(state.iterations());
    state.counters["getObjectList"] =
        benchmark::Counter(static_cast<double>(gEnvironment->catalogue.objectListCalls() - callsBefore) / runs);
    state.counters["per_frame"] = benchmark::Counter(static_cast<double>(frames),
                                                     benchmark::Counter::kIsIterationInvariantRate |
                                                         benchmark::Counter::kInvert);
    time.report(state, frames, "frame");
    state.SetItemsProcessed(state.iterations() * frames * kTagsPerFrame);
}

// The document of the run's size, placed and showing the other edition than the server's,
// or null with the run skipped.
UpdateDocument* changedDocument(benchmark::State& state, const char* road, int frames) {
    UpdateDocument* document = gEnvironment->placed(road, frames);
    if (document == nullptr) {
        state.SkipWithError("the document could not be made or placed");
        return nullptr;
    }
    if (!gEnvironment->catalogue.serve(1 - document->edition)) {
        state.SkipWithError("the server's values could not be changed");
        return nullptr;
    }
    return document;
}

#define KARN_DOCUMENT_SIZES(fn) \
    BENCHMARK(fn)->Arg(100)->Arg(500)->Arg(2000)->Unit(benchmark::kMillisecond)->Iterations(1)
// A catalogue run takes seconds and one run's time wanders by half on a shared machine: each
// size runs three times, and the summary takes the fastest.
#define KARN_CATALOGUE_SIZES(fn) KARN_DOCUMENT_SIZES(fn)->Repetitions(3)

// The designer's first update of a fresh document: every typed tag becomes a placed element
// with its value.
void BM_FirstUpdate(benchmark::State& state) {
    const int frames = static_cast<int>(state.range(0));
    gEnvironment->use(gEnvironment->catalogue);
    const size_t callsBefore = gEnvironment->catalogue.objectListCalls();
    ClientTime time;
    bool complete = true;
    for (auto _ : state) {
        state.PauseTiming();
        auto document = std::make_unique<UpdateDocument>();
        if (!document->make(frames, kTagsPerFrame)) {
            state.SkipWithError("the document could not be made");
            return;
        }
        state.ResumeTiming();
        time.start();
        complete = update(*document->document, true, frames * kTagsPerFrame) && complete;
        time.stop();
        state.PauseTiming();
        document.reset();
        state.ResumeTiming();
    }
    if (!complete) state.SkipWithError("the first update did not place every value");
    report(state, frames, callsBefore, time);
}
KARN_DOCUMENT_SIZES(BM_FirstUpdate);

// The query pass as the update runs it, with its one prefetch, and the cache cleared after.
void BM_QueryPassWithPrefetch(benchmark::State& state) {
    const int frames = static_cast<int>(state.range(0));
    UpdateDocument* document = changedDocument(state, __func__, frames);
    if (document == nullptr) return;
    const dtpUpdateOptions options(true, true, true, -1, -1);
    const dtpPageItemFilter filter = dtpDocument::getUpdateFilter(options, false);
    dtpObjectRetrievalInterface& retrieval = *dtpObjectRetrievalInterface::it();
    const size_t callsBefore = gEnvironment->catalogue.objectListCalls();
    ClientTime time;
    for (auto _ : state) {
        time.start();
        dtpQueryHolder holder;
        const std::unique_ptr<dtpPageItemIterator> items =
            dtpPageFactory::createPageItemIterator(filter, document->document.get());
        while (items && items->hasNext()) {
            const std::unique_ptr<dtpPageItem> item = items->get();
            if (item && item->canModify()) item->getUpdateQuery(holder, options, false);
        }
        retrieval.prefetchData(holder.getQueryRequests(), true);
        retrieval.clearPrefetchCache(false);
        time.stop();
    }
    report(state, frames, callsBefore, time);
}
KARN_DOCUMENT_SIZES(BM_QueryPassWithPrefetch);

// Every value changed on the server: the whole update rewrites all of them; the command
// sequence is undone after each run, outside the timing.
void BM_UpdateRewritingEveryValue(benchmark::State& state) {
    const int frames = static_cast<int>(state.range(0));
    UpdateDocument* document = changedDocument(state, __func__, frames);
    if (document == nullptr) return;
    const size_t callsBefore = gEnvironment->catalogue.objectListCalls();
    ClientTime time;
    bool complete = true;
    for (auto _ : state) {
        complete = benchcatalogue::updateUndone(state, *document->document, frames * kTagsPerFrame,
                                                [&] { time.start(); }, [&] { time.stop(); }) &&
                   complete;
    }
    if (!complete) state.SkipWithError("an update did not rewrite every value");
    report(state, frames, callsBefore, time);
}
KARN_DOCUMENT_SIZES(BM_UpdateRewritingEveryValue);

// The same update committed: the server changes every value between runs, outside the timing.
void BM_UpdateCommitted(benchmark::State& state) {
    const int frames = static_cast<int>(state.range(0));
    UpdateDocument* document = changedDocument(state, __func__, frames);
    if (document == nullptr) return;
    const size_t callsBefore = gEnvironment->catalogue.objectListCalls();
    ClientTime time;
    bool complete = true;
    for (auto _ : state) {
        time.start();
        complete = update(*document->document, true, frames * kTagsPerFrame) && complete;
        time.stop();
        state.PauseTiming();
        document->edition = gEnvironment->catalogue.edition();
        complete = gEnvironment->catalogue.serve(1 - document->edition) && complete;
        state.ResumeTiming();
    }
    if (!complete) state.SkipWithError("an update did not rewrite and keep every value");
    report(state, frames, callsBefore, time);
}
KARN_DOCUMENT_SIZES(BM_UpdateCommitted);

// The document shows the server's values: an update compares every one and writes none.
void BM_UpdateWithNothingChanged(benchmark::State& state) {
    const int frames = static_cast<int>(state.range(0));
    UpdateDocument* document = gEnvironment->placed(__func__, frames);
    if (document == nullptr || !gEnvironment->catalogue.serve(document->edition))
        return state.SkipWithError("the document could not be made or the server not changed");
    const size_t callsBefore = gEnvironment->catalogue.objectListCalls();
    ClientTime time;
    bool unchanged = true;
    for (auto _ : state) {
        time.start();
        unchanged = update(*document->document, true, 0) && unchanged;
        time.stop();
    }
    if (!unchanged) state.SkipWithError("an update without changes changed something");
    report(state, frames, callsBefore, time);
}
KARN_DOCUMENT_SIZES(BM_UpdateWithNothingChanged);

// The client's peak heap during a rewriting update beside the bytes of its prefetch's replies.
void BM_UpdatePeakHeap(benchmark::State& state) {
    const int frames = static_cast<int>(state.range(0));
    UpdateDocument* document = changedDocument(state, __func__, frames);
    if (document == nullptr) return;
    if (!threadheap::available()) return state.SkipWithError("the heap cannot be counted in this build");
    double peak = 0;
    size_t replyBytes = 0;
    for (auto _ : state) {
        const size_t callsBefore = gEnvironment->catalogue.objectListCalls();
        benchcatalogue::updateUndone(state, *document->document, frames * kTagsPerFrame, [] { threadheap::start(); },
                                     [] { threadheap::stop(); });
        peak = static_cast<double>(threadheap::peak());
        state.PauseTiming();
        replyBytes = gEnvironment->replyBytesSince(callsBefore);
        state.ResumeTiming();
    }
    if (replyBytes == 0) return state.SkipWithError("the prefetch's replies could not be read again");
    state.counters["reply_MB"] = static_cast<double>(replyBytes) / (1024.0 * 1024.0);
    state.counters["peak_MB"] = peak / (1024.0 * 1024.0);
    state.counters["peak_x_reply"] = peak / static_cast<double>(replyBytes);
}
BENCHMARK(BM_UpdatePeakHeap)->Arg(500)->Unit(benchmark::kMillisecond)->Iterations(1);

void reportCatalogue(benchmark::State& state, int products, size_t callsBefore, const ClientTime& time) {
    const double runs = static_cast<double>(state.iterations());
    state.counters["getObjectList"] =
        benchmark::Counter(static_cast<double>(gEnvironment->media.objectListCalls() - callsBefore) / runs);
    state.counters["per_product"] = benchmark::Counter(static_cast<double>(products),
                                                       benchmark::Counter::kIsIterationInvariantRate |
                                                           benchmark::Counter::kInvert);
    time.report(state, products, "product");
    state.SetItemsProcessed(state.iterations() * products);
}

// The placed catalogue document of the run's size showing the other edition than the
// server's, with nothing of the old edition cached; or null with the run skipped.
CatalogueDocument* changedCatalogue(benchmark::State& state, const char* road, int products) {
    std::string error;
    CatalogueDocument* document = gEnvironment->placedCatalogue(road, products, error);
    if (document == nullptr) {
        state.SkipWithError(error.c_str());
        return nullptr;
    }
    if (!gEnvironment->media.serve(1 - document->edition)) {
        state.SkipWithError("the server's values could not be changed");
        return nullptr;
    }
    dtpDBInterface::it()->clearCache();
    return document;
}

// The designer's first update of a fresh catalogue document: every typed value, image and
// table tag becomes placed content.
void BM_CatalogueFirstUpdate(benchmark::State& state) {
    const int products = static_cast<int>(state.range(0));
    gEnvironment->use(gEnvironment->media);
    gEnvironment->catalogueDocuments.clear();
    const size_t callsBefore = gEnvironment->media.objectListCalls();
    ClientTime time;
    std::string error;
    for (auto _ : state) {
        state.PauseTiming();
        dtpDBInterface::it()->clearCache();
        auto document = std::make_unique<CatalogueDocument>();
        if (!document->make(products)) return state.SkipWithError("the catalogue document could not be made");
        state.ResumeTiming();
        time.start();
        const bool complete = document->update(true, CatalogueDocument::everything(products), error);
        time.stop();
        state.PauseTiming();
        document.reset();
        state.ResumeTiming();
        if (!complete) return state.SkipWithError(error.c_str());
    }
    reportCatalogue(state, products, callsBefore, time);
}
KARN_CATALOGUE_SIZES(BM_CatalogueFirstUpdate);

// Every value, image and table changed on the server: the update rewrites all of them; the
// command sequence is undone after each run, outside the timing.
void BM_CatalogueUpdateRewritingEverything(benchmark::State& state) {
    const int products = static_cast<int>(state.range(0));
    CatalogueDocument* document = changedCatalogue(state, __func__, products);
    if (document == nullptr) return;
    const size_t callsBefore = gEnvironment->media.objectListCalls();
    ClientTime time;
    std::string error;
    for (auto _ : state) {
        bool complete = false;
        time.start();
        std::unique_ptr<dtpKARNCommandSequence> sequence =
            document->updateToUndo(CatalogueDocument::everything(products), error, complete);
        time.stop();
        state.PauseTiming();
        sequence.reset();
        state.ResumeTiming();
        if (!complete) return state.SkipWithError(error.c_str());
    }
    reportCatalogue(state, products, callsBefore, time);
}
KARN_CATALOGUE_SIZES(BM_CatalogueUpdateRewritingEverything);

// The document shows the server's content: an update compares every value, image and table
// and writes none of the values and images. An update of all tables rewrites the markings of
// every placed table even when it is unchanged, so each product's table counts once.
void BM_CatalogueUpdateWithNothingChanged(benchmark::State& state) {
    const int products = static_cast<int>(state.range(0));
    std::string error;
    CatalogueDocument* document = gEnvironment->placedCatalogue(__func__, products, error);
    if (document == nullptr) return state.SkipWithError(error.c_str());
    if (!gEnvironment->media.serve(document->edition)) return state.SkipWithError("the server could not be changed");
    const size_t callsBefore = gEnvironment->media.objectListCalls();
    ClientTime time;
    for (auto _ : state) {
        time.start();
        CatalogueWrites expected;
        expected.tables = products;
        const bool unchanged = document->update(true, expected, error);
        time.stop();
        if (!unchanged) return state.SkipWithError(error.c_str());
    }
    reportCatalogue(state, products, callsBefore, time);
}
KARN_CATALOGUE_SIZES(BM_CatalogueUpdateWithNothingChanged);

}  // namespace

int main(int argc, char** argv) {
    return runScaleBenchmarksOver(argc, argv, gEnvironment, "the benchmark's servers could not be made");
}
