// A whole-document update from karn-sim on loopback: 500 text frames of 10 value tags each,
// one frame per product of a generated catalogue of 500 products. Three runs, each reporting
// the getObjectList calls of one pass (from the server's request log) and the time per frame:
// - the query pass with its prefetch alone (the reads of every frame gathered, fetched and the
//   prefetch cache cleared again);
// - the whole update when every value changed on the server (each run inside an abortable
//   command sequence that is undone, outside the timing, so that every run rewrites all 5,000
//   values);
// - a second update when nothing changed (every value compared, none written).
//
// Real conditions: the log is initialised as the plug-in does at start-up (debug traces off),
// the tags are those a designer types, turned into placed elements by a first update, and the
// client logs in to the server as it does after the connect dialog.

#include "bench/LogicBenchSession.h"
#include "generic/dbInterface/dtpBase64Utils.h"
#include "generic/dbInterface/dtpDBInterface.h"
#include "generic/dbInterface/dtpObjectRetrievalInterface.h"
#include "generic/dtpUserDetail.h"
#include "generic/dtpDocument.h"
#include "generic/dtpKARNCommandSequence.h"
#include "generic/dtpKARNStringUtils.h"
#include "generic/dtpPageFactory.h"
#include "generic/dtpPageItem.h"
#include "generic/dtpPageItemIterator.h"
#include "generic/dtpQueryHolder.h"
#include "generic/dtpUpdateCounts.h"
#include "generic/dtpUpdateOptions.h"
#include "host/doc/testsupport/DocumentBuilder.h"
#include "host/doc/testsupport/TextBuilder.h"
#include "indesign/logicCode/inKARNDocumentHelper.h"
#include "tools/karn-sim/CatalogueFolder.h"
#include "tools/karn-sim/Server.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

namespace {

constexpr int kProducts = 500;
constexpr int kTagsPerFrame = 10;
constexpr int kFramesPerPage = 10;
constexpr int kPages = kProducts / kFramesPerPage;

const char* const kPassword = "karn-demo";

std::string productID(int product) {
    return "P-B" + std::to_string(10000 + product);
}

std::string attributeID(int attribute) {
    return "A-Bench" + std::to_string(attribute);
}

// A value of a product's attribute, in one of two editions so that the server can change all.
std::string valueText(int product, int attribute, int edition) {
    static const char* const kWords[] = {"Lightweight", "Waterproof", "Breathable", "Insulated", "Packable",
                                         "Hard-wearing", "Merino", "Ripstop"};
    return std::string(kWords[(product + attribute) % 8]) + " " + std::to_string(100 + attribute) + "-" +
           std::to_string(10000 + product) + (edition == 0 ? "" : " (new)");
}

// The sample's users, contexts and workspaces with the generated attributes and products.
bool makeCatalogue(karnsim::Catalogue& catalogue, std::string& error) {
    karnsim::CatalogueLoad load = karnsim::loadCatalogue(KARN_SIM_SAMPLE_CATALOGUE);
    if (!load.ok()) {
        error = load.errors.front();
        return false;
    }
    catalogue = std::move(load.catalogue);
    for (int attribute = 0; attribute < kTagsPerFrame; ++attribute) {
        karnsim::Attribute made;
        made.id = attributeID(attribute);
        made.name = "Bench " + std::to_string(attribute);
        catalogue.attributes.push_back(made);
    }
    for (int product = 0; product < kProducts; ++product) {
        karnsim::CatalogueObject object;
        object.id = productID(product);
        object.type = "Product";
        object.name = valueText(product, 0, 0);
        for (int attribute = 0; attribute < kTagsPerFrame; ++attribute) {
            karnsim::AttributeValue value;
            value.attribute = attributeID(attribute);
            value.texts = {valueText(product, attribute, 0)};
            object.values.push_back(std::move(value));
        }
        if (!catalogue.addObject(std::move(object))) {
            error = "the product " + productID(product) + " is there already";
            return false;
        }
    }
    return true;
}

// A frame's text: each value on a line of its own, typed as a designer types a tag.
std::string frameText(int product) {
    std::string text;
    for (int attribute = 0; attribute < kTagsPerFrame; ++attribute) {
        if (attribute > 0) text += "\r";
        text += "<KARNREF A=\"" + attributeID(attribute) + "\" C=\"EN\" O=\"" + productID(product) +
                "\" OT=\"Product\" W=\"Main\"/>";
    }
    return text;
}

struct Environment {
    LogicBenchSession bench;
    docfixture::DocumentBuilder builder;
    std::unique_ptr<karnsim::Server> server;
    std::unique_ptr<dtpDocument> document;
    // Whether the document shows the server's current values.
    bool current = false;

    ~Environment() {
        document.reset();
        dtpDBInterface::it()->userDetail.reset();
        dtpDBInterface::it()->clearCache();
        if (server) server->stop();
    }

    bool setUp() {
        std::string error;
        if (!bench.start(true, error)) return fail(error);
        karnsim::Catalogue catalogue;
        if (!makeCatalogue(catalogue, error)) return fail(error);
        server = karnsim::Server::start(std::move(catalogue), {}, error);
        if (!server) return fail(error);
        const std::string password =
            dtpBase64Utils::encode(reinterpret_cast<const unsigned char*>(kPassword), std::string(kPassword).size());
        dtpDBInterface::it()->userDetail = std::make_unique<dtpUserDetail>(
            L"editor", password, dtpKARNStringUtils::fromUTF8(server->url()), L"", 0, L"", "");

        if (builder.PageSize(600, 800).Pages(kPages).Build().IsNull()) return fail(builder.GetLastError());
        docfixture::TextBuilder text(builder);
        for (int product = 0; product < kProducts; ++product) {
            const double top = 20 + (product % kFramesPerPage) * 77;
            if (text.TextFrame(product / kFramesPerPage, PMRect(20, top, 580, top + 75), frameText(product))
                    .IsNull()) {
                return fail(text.GetLastError());
            }
        }
        document = std::make_unique<dtpDocument>(new inKARNDocumentHelper(builder.GetDocument()));
        // The designer's first update places every value; then the server changes them all.
        if (!update(true) || dtpUpdateCounts::it()->getCount(dtpUpdateCounts::Text) != kProducts * kTagsPerFrame) {
            return fail("the first update did not place every value");
        }
        if (!server->state().catalogue.modify([](karnsim::Catalogue& changed) {
                for (int product = 0; product < kProducts; ++product) {
                    karnsim::CatalogueObject& object = *changed.findObject(productID(product));
                    for (int attribute = 0; attribute < kTagsPerFrame; ++attribute) {
                        object.values[static_cast<size_t>(attribute)].texts = {valueText(product, attribute, 1)};
                    }
                }
            })) {
            return fail("the server's values could not be changed");
        }
        return true;
    }

    // One whole update in an abortable command sequence, kept when asked.
    bool update(bool keep) {
        const std::unique_ptr<dtpKARNCommandSequence> sequence =
            dtpPageFactory::createCommandSequence("Update document", true);
        dtpUpdateOptions options(true, true, true, -1, -1);
        options.fDisplayUpdateCount = false;
        const bool ok = document->update(options);
        if (ok && keep && sequence) sequence->normalEnd();
        return ok;
    }

    size_t objectListCalls() const { return server->requests().forOperation("getObjectList").size(); }

    static bool fail(const std::string& reason) {
        std::fprintf(stderr, "%s\n", reason.c_str());
        return false;
    }
};

Environment* gEnvironment = nullptr;

void report(benchmark::State& state, size_t callsBefore) {
    const double runs = static_cast<double>(state.iterations());
    state.counters["getObjectList"] =
        benchmark::Counter(static_cast<double>(gEnvironment->objectListCalls() - callsBefore) / runs);
    state.counters["per_frame"] = benchmark::Counter(static_cast<double>(kProducts),
                                                     benchmark::Counter::kIsIterationInvariantRate |
                                                         benchmark::Counter::kInvert);
    state.SetItemsProcessed(state.iterations() * kProducts * kTagsPerFrame);
}

// The query pass as the update runs it, with its one prefetch, and the cache cleared after.
void BM_QueryPassWithPrefetch(benchmark::State& state) {
    Environment& environment = *gEnvironment;
    const dtpUpdateOptions options(true, true, true, -1, -1);
    const dtpPageItemFilter filter = dtpDocument::getUpdateFilter(options, false);
    dtpObjectRetrievalInterface& retrieval = *dtpObjectRetrievalInterface::it();
    const size_t callsBefore = environment.objectListCalls();
    for (auto _ : state) {
        dtpQueryHolder holder;
        const std::unique_ptr<dtpPageItemIterator> items =
            dtpPageFactory::createPageItemIterator(filter, environment.document.get());
        while (items && items->hasNext()) {
            const std::unique_ptr<dtpPageItem> item = items->get();
            if (item && item->canModify()) item->getUpdateQuery(holder, options, false);
        }
        retrieval.prefetchData(holder.getQueryRequests(), true);
        retrieval.clearPrefetchCache(false);
    }
    report(state, callsBefore);
}
BENCHMARK(BM_QueryPassWithPrefetch)->Unit(benchmark::kMillisecond);

// Every value changed on the server: the whole update rewrites all of them; the command
// sequence is undone after each run, outside the timing.
void BM_UpdateRewritingEveryValue(benchmark::State& state) {
    Environment& environment = *gEnvironment;
    const size_t callsBefore = environment.objectListCalls();
    bool complete = true;
    for (auto _ : state) {
        auto sequence = dtpPageFactory::createCommandSequence("Update document", true);
        dtpUpdateOptions options(true, true, true, -1, -1);
        options.fDisplayUpdateCount = false;
        complete = environment.document->update(options) && complete &&
                   dtpUpdateCounts::it()->getCount(dtpUpdateCounts::Text) == kProducts * kTagsPerFrame;
        state.PauseTiming();
        sequence.reset();
        state.ResumeTiming();
    }
    if (!complete) state.SkipWithError("an update did not rewrite every value");
    report(state, callsBefore);
}
BENCHMARK(BM_UpdateRewritingEveryValue)->Unit(benchmark::kMillisecond);

// The document shows the server's values: an update compares every one and writes none.
void BM_UpdateWithNothingChanged(benchmark::State& state) {
    Environment& environment = *gEnvironment;
    if (!environment.current) {
        environment.current = environment.update(true);
    }
    const size_t callsBefore = environment.objectListCalls();
    bool unchanged = environment.current;
    for (auto _ : state) {
        unchanged = environment.update(true) && unchanged && dtpUpdateCounts::it()->getCount(dtpUpdateCounts::Text) == 0;
    }
    if (!unchanged) state.SkipWithError("an update without changes changed something");
    report(state, callsBefore);
}
BENCHMARK(BM_UpdateWithNothingChanged)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    return runBenchmarksOver(argc, argv, gEnvironment, "the benchmark's server or document could not be made");
}
