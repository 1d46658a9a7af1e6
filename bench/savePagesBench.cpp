// A save of a document with page data to karn-sim on loopback: documents of 25, 50 and 100
// pages with 10 frames each, half of the base edition on "Prices EUR" and half of the UK
// edition on "Prices GBP", so that every page gives two page details with a preview each.
// Two runs per size, each reporting the client's processor time per page:
// - performSave with data choice 3 (document file and page data), with the karn-sim calls of
//   one save (preDocumentWrite, document upload, documentWrite, getMapping) and the share of
//   the time the previews take;
// - getPageSaveInfo, which collects the same page details without writing.
// The time per page stays level from size to size when the cost grows linearly with the pages.
//
// Real conditions: the log is initialised as the plug-in does at start-up (debug traces off),
// the previews are drawn at 72 dpi as the server's setting says, and the client logs in to the
// server as it does after the connect dialog.

#include "bench/ClientTime.h"
#include "bench/LogicBenchSession.h"
#include "bench/ServerSessionEnd.h"
#include "generic/dbInterface/dtpDBInterface.h"
#include "generic/dbInterface/dtpPagePlanState.h"
#include "generic/dtpDocument.h"
#include "generic/dtpDocumentHelper.h"
#include "generic/dtpKARNPageItemDataHolder.h"
#include "generic/dtpKARNStringUtils.h"
#include "generic/dtpPageFactory.h"
#include "generic/dtpPageItem.h"
#include "generic/dtpPageItemIDData.h"
#include "generic/functionHandling/dtpSaveDocToDBHandler.h"
#include "host/doc/LayoutHelper.h"
#include "host/doc/testsupport/DocumentBuilder.h"
#include "host/export/ExportClasses.h"
#include "indesign/logicCode/inKARNDocumentHelper.h"
#include "tools/karn-sim/CatalogueFolder.h"
#include "tools/karn-sim/Server.h"

#include <benchmark/benchmark.h>

#include <map>
#include <memory>
#include <string>

namespace {

constexpr int kFramesPerPage = 10;

struct SavedDocument {
    docfixture::DocumentBuilder builder;
    std::unique_ptr<dtpDocument> document;
};

struct Environment {
    LogicBenchSession bench;
    std::unique_ptr<karnsim::Server> server;
    std::map<int, std::unique_ptr<SavedDocument>> documents;

    ~Environment() {
        documents.clear();
        endServerSession(server.get());
    }

    bool setUp() {
        std::string error;
        if (!bench.start(true, error)) return fail(error);
        RegisterExportClasses(bench.session().GetObjectModel());
        karnsim::CatalogueLoad load = karnsim::loadCatalogue(KARN_SIM_SAMPLE_CATALOGUE);
        if (!load.ok()) return fail(load.errors.front());
        // Previews at 72 dpi, whether or not the sample sets it.
        std::erase_if(load.catalogue.configValues, [](const auto& value) { return value.name == "DTP_JPEG_DPI_"; });
        load.catalogue.configValues.push_back({"DTP_JPEG_DPI_", "72"});
        server = karnsim::Server::start(std::move(load.catalogue), {}, error);
        if (!server) return fail(error);
        logInAsSampleEditor(*server);
        return true;
    }

    // The document of that many pages, made and saved to a file on first use.
    dtpDocument* document(int pages) {
        std::unique_ptr<SavedDocument>& saved = documents[pages];
        if (saved) return saved->document.get();
        saved = std::make_unique<SavedDocument>();
        const UIDRef made =
            saved->builder.PageSize(600, 800).Pages(pages).Layer("Prices EUR").Layer("Prices GBP").Build();
        if (made.IsNull()) return nullptr;
        for (int page = 0; page < pages; ++page) {
            for (int index = 0; index < kFramesPerPage; ++index) {
                const bool base = index % 2 == 0;
                const double top = 20 + index * 77;
                const UIDRef frame = saved->builder.Rectangle(page, PMRect(20, top, 580, top + 70),
                                                              base ? "Prices EUR" : "Prices GBP");
                if (frame.IsNull()) return nullptr;
                dtpKARNPageItemDataHolder data;
                data.object = dtpKARNObjectRef(L"P-" + std::to_wstring(1001 + (page + index) % 20), L"Product");
                data.versionSet = {base ? L"V-BASE" : L"V-UK"};
                dtpPageFactory::getPageItem(dtpPageItemIDData(frame), -1)->setKARNPageItemData(data);
            }
        }
        const std::filesystem::path file = bench.root() / ("save-" + std::to_string(pages) + ".indd");
        if (LayoutHelper::SaveDocumentAs(made, IDFile(file.string())) != kSuccess) return nullptr;
        saved->document = std::make_unique<dtpDocument>(new inKARNDocumentHelper(made));
        return saved->document.get();
    }

    size_t calls(const std::string& operation) const { return server->requests().forOperation(operation).size(); }
    size_t uploads() const { return server->requests().forPath("/IntegrationAPI/documentupload").size(); }

    static bool fail(const std::string& reason) {
        std::fprintf(stderr, "%s\n", reason.c_str());
        return false;
    }
};

Environment* gEnvironment = nullptr;
const dtpKARNObjectRef kSection = dtpKARNObjectRef::Factory::createPublicationSection(L"SEC-FOOT");
const dtpContextID kContext(L"EN");

void perPage(benchmark::State& state, int pages) {
    state.counters["per_page"] = benchmark::Counter(
        static_cast<double>(pages), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    state.SetItemsProcessed(state.iterations() * pages);
}

// The document of the run's size; null, with the run marked failed, when it cannot be made.
dtpDocument* documentOfRun(benchmark::State& state) {
    dtpDocument* document = gEnvironment->document(static_cast<int>(state.range(0)));
    if (document == nullptr) state.SkipWithError("the document could not be made");
    return document;
}

// Whole saves; the first makes the server object, every later one writes it again.
void BM_PerformSave(benchmark::State& state) {
    Environment& environment = *gEnvironment;
    const int pages = static_cast<int>(state.range(0));
    dtpDocument* document = documentOfRun(state);
    if (document == nullptr) return;
    const size_t pre = environment.calls("preDocumentWrite");
    const size_t uploads = environment.uploads();
    const size_t writes = environment.calls("documentWrite");
    const size_t mappings = environment.calls("getMapping");
    bool saved = true;
    ClientTime saves;
    saves.start();
    for (auto _ : state) {
        dtpSaveDocToDBHandler handler(*document, dtpKARNDocDataHolder::DOCUMENT_AND_PAGE_DATA, kSection, kContext,
                                      false, dtpSaveDocToDBHandler::NoCheck, false);
        saved = handler.performSave(L"", {}, nullptr) && saved;
    }
    saves.stop();
    if (!saved) state.SkipWithError("a save failed");

    // The previews alone: one per page and version, as the saves drew them.
    dtpDocumentHelper& helper = *document->getDocumentHelper();
    ClientTime previews;
    previews.start();
    for (int page = 0; page < pages; ++page) {
        for (int version = 0; version < 2; ++version) benchmark::DoNotOptimize(helper.getPagePreview(page, false, 200));
    }
    previews.stop();

    const double runs = static_cast<double>(state.iterations());
    state.counters["preDocumentWrite"] = static_cast<double>(environment.calls("preDocumentWrite") - pre) / runs;
    state.counters["upload"] = static_cast<double>(environment.uploads() - uploads) / runs;
    state.counters["documentWrite"] = static_cast<double>(environment.calls("documentWrite") - writes) / runs;
    state.counters["getMapping"] = static_cast<double>(environment.calls("getMapping") - mappings) / runs;
    state.counters["preview_share"] = saves.client() > 0 ? previews.client() / (saves.client() / runs) : 0;
    perPage(state, pages);
}
BENCHMARK(BM_PerformSave)->Arg(25)->Arg(50)->Arg(100)->Unit(benchmark::kMillisecond);

// The page save information a script asks for: the same page details, nothing written.
void BM_PageSaveInfo(benchmark::State& state) {
    const int pages = static_cast<int>(state.range(0));
    dtpDocument* document = documentOfRun(state);
    if (document == nullptr) return;
    const dtpKARNObjectRef none;
    const dtpContextID noContext;
    size_t length = 0;
    for (auto _ : state) {
        dtpSaveDocToDBHandler handler(*document, dtpKARNDocDataHolder::PAGE_DATA, none, noContext, true,
                                      dtpSaveDocToDBHandler::NoCheck, false);
        length = handler.getPageSaveInfo(200).size();
    }
    if (length == 0) state.SkipWithError("no page save information");
    perPage(state, pages);
}
BENCHMARK(BM_PageSaveInfo)->Arg(25)->Arg(50)->Arg(100)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    return runBenchmarksOver(argc, argv, gEnvironment, "the benchmark's server could not be made");
}
