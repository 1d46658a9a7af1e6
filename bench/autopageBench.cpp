// Re-pagination of an actual document from karn-sim on loopback: a generated catalogue of 200
// and of 1,000 products in one section, already laid out five to a page through one product
// template (one frame per product, as a mount of the template leaves it). The run unmounts every
// second product: it opens the version's publication template and a working copy of the actual
// document, deletes the unmounted items, records the others, finds where to continue and saves
// the result as a file only (the write-back setting is on). Two roads over the same run:
// - the time per object of the section;
// - the time per recorded item (the products that stay).
// Both stay level from size to size when the run costs in proportion to the document. Every
// time is the client's processor time (karn-sim's runs beside it, in the same process), and every
// road also reports the client's peak heap of a run: the summary judges both per unit.
//
// Pagination of a generated section of 100, 250, 500, 1,000 and 2,000 products (5,000 besides
// with the argument --with-5000) through the one modular product template into a new facing
// document, whole: one document, never cut, saved as a file only. Prints the client's processor
// time and peak heap per product, the pages made, the pages made per second of wall time and
// the mount settings requests per product; both the time and the heap per product stay level
// when every mount costs alike wherever it lands, and the summary calls a road "super-linear"
// when either grows more than 1.2 times as fast as the section.
//
// The same pagination with balanced columns: the generated sections of 125, 250 and 500
// products whose settings balance the columns (the server's column handling model 2), every
// fifth product mounted with the columns as they are, so that the four before it are balanced
// first: each such balance removes what its run placed and places it again until the columns
// end together. Prints the balances made besides; the time per object stays level when
// keeping the balance records, removing a run and searching its bottom cost what the run holds,
// not what the document holds.
//
// Repetitions: a size runs one iteration of about a second, so one burst of other work on the
// machine would decide its verdict. A full run repeats every size three times and the summary
// judges the least of them (runScaleBenchmarksOver, Repetitions.h); --benchmark_repetitions=N
// sets another count, and bench/smoke asks for one.
//
// Real conditions: the log is initialised as the plug-in does at start-up, with the write-back
// setting and debug traces off, and the client logs in to the server as after the connect
// dialog.

#include "bench/ClientTime.h"
#include "bench/LogicBenchSession.h"
#include "bench/ScaleReporter.h"
#include "bench/ServerSessionEnd.h"
#include "bench/ThreadHeap.h"
#include "generic/dbInterface/dtpBase64Utils.h"
#include "generic/dbInterface/dtpDBInterface.h"
#include "generic/dtpDocument.h"
#include "generic/dtpKARNDocDataHolder.h"
#include "generic/dtpKARNLogicEvent.h"
#include "generic/dtpKARNPageItemDataHolder.h"
#include "generic/dtpKARNStringUtils.h"
#include "generic/dtpKARNUtils.h"
#include "generic/dtpLog.h"
#include "generic/dtpPageFactory.h"
#include "generic/dtpPageItem.h"
#include "generic/dtpPageItemIDData.h"
#include "generic/dtpPlaceData.h"
#include "generic/dtpSubjectObserver.h"
#include "generic/dtpUserDetail.h"
#include "generic/placeHandling/dtpAutoPlaceHandler2.h"
#include "host/doc/LayoutHelper.h"
#include "host/db/Database.h"
#include "host/session/Application.h"
#include "host/doc/testsupport/DocumentBuilder.h"
#include "indesign/logicCode/inKARNDocumentHelper.h"
#include "tools/karn-sim/CatalogueFolder.h"
#include "tools/karn-sim/Server.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>
#include <set>
#include <string>

namespace {

constexpr int kProductsPerPage = 5;
const char* const kPassword = "karn-demo";
const char* const kSection = "SEC-BENCH";

// The sizes of the paginated sections; the largest is opt-in, for its run takes minutes.
constexpr int kPaginationSizes[] = {100, 250, 500, 1000, 2000};
constexpr int kOptInSize = 5000;
const char* const kOptInArgument = "--with-5000";
// How much faster than the section a pagination's time or heap may grow and stay level.
constexpr double kMostGrowth = 1.2;
// Both sections stay in one document: more pages than the larger one fills.
constexpr int kNoCut = 100000;
// The sizes of the balanced sections, doubling; every balanced run is placed again several times.
constexpr int kBalancedSizes[] = {125, 250, 500};
// Every this many products the last one ends a balanced run.
constexpr int kBalancedRunLength = 5;

std::string productID(int product) { return "P-B" + std::to_string(10000 + product); }
// The generated section of that many products: its first ones.
std::string sectionOf(int products) {
    return products == 1000 ? std::string(kSection) : std::string(kSection) + "-" + std::to_string(products);
}
// The products the catalogue holds: as many as the largest section run needs.
int gGeneratedProducts = kPaginationSizes[std::size(kPaginationSizes) - 1];
std::string balancedSectionOf(int products) { return std::string(kSection) + "-BAL-" + std::to_string(products); }
std::string actualDocumentID(int products) { return "DOC-BENCH-" + std::to_string(products); }

std::string readFile(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

struct Environment {
    LogicBenchSession bench;
    std::unique_ptr<karnsim::Server> server;

    ~Environment() {
        endServerSession(server.get());
    }

    bool setUp() {
        std::string error;
        if (!bench.start(true, error)) return fail(error);
        if (!useLogOptions()) return fail("the log options could not be written");
        karnsim::CatalogueLoad load = karnsim::loadCatalogue(KARN_SIM_SAMPLE_CATALOGUE);
        if (!load.ok()) return fail(load.errors.front());
        karnsim::Catalogue& catalogue = load.catalogue;
        karnsim::CatalogueObject section;
        section.id = kSection;
        section.type = "PublicationSection";
        section.name = "Bench section";
        for (int product = 0; product < gGeneratedProducts; ++product) {
            karnsim::CatalogueObject object;
            object.id = productID(product);
            object.type = "Product";
            object.name = "Bench product " + std::to_string(product);
            if (!catalogue.addObject(object)) return fail("a product could not be added");
            section.autoPage.push_back({object.id, "Product"});
        }
        std::vector<int> paginationSizes(std::begin(kPaginationSizes), std::end(kPaginationSizes));
        if (gGeneratedProducts > paginationSizes.back()) paginationSizes.push_back(gGeneratedProducts);
        for (const int products : paginationSizes) {
            karnsim::CatalogueObject part = section;
            part.id = sectionOf(products);
            part.name = "Bench section " + std::to_string(products);
            part.autoPage.resize(static_cast<size_t>(products));
            if (!catalogue.addObject(part)) return fail("the section could not be added");
            catalogue.findObject("PUB-2024")->children.push_back({part.id, {}});
            catalogue.mountSettings.push_back(paginationSettings(part.id));
        }
        for (const int products : kBalancedSizes) {
            karnsim::CatalogueObject part = section;
            part.id = balancedSectionOf(products);
            part.name = "Balanced bench section " + std::to_string(products);
            part.autoPage.resize(static_cast<size_t>(products));
            if (!catalogue.addObject(part)) return fail("the balanced section could not be added");
            catalogue.findObject("PUB-2024")->children.push_back({part.id, {}});
            addBalancedSettings(catalogue, part.id, products);
        }
        if (!serve(catalogue, "TPL-BENCH", buildPages(2), dtpKARNDocDataHolder::PUBLICATION_TEMPLATE))
            return fail("the publication template could not be made");
        std::vector<karnsim::AssetLink>& assets = catalogue.findObject("PUB-2024")->assets;
        std::erase_if(assets, [](const karnsim::AssetLink& asset) {
            return asset.referenceType == "varel.publicationMasterDocument";
        });
        assets.push_back({"varel.publicationMasterDocument", "TPL-BENCH", "", {}});
        for (const int products : {200, 1000}) {
            if (!serve(catalogue, actualDocumentID(products), buildActualDocument(products),
                       dtpKARNDocDataHolder::DOCUMENT_AND_PAGE_DATA))
                return fail("an actual document could not be made");
        }
        server = karnsim::Server::start(std::move(catalogue), {}, error);
        if (!server) return fail(error);
        const std::string password =
            dtpBase64Utils::encode(reinterpret_cast<const unsigned char*>(kPassword), std::string(kPassword).size());
        dtpDBInterface::it()->userDetail = std::make_unique<dtpUserDetail>(
            L"editor", password, dtpKARNStringUtils::fromUTF8(server->url()), L"", 0, L"", "");
        std::filesystem::create_directories(dtpKARNStringUtils::toUTF8(dtpKARNUtils::getDocumentsFolder()));
        return true;
    }

    // Every product of the section through the sample's modular product template, from the
    // publication template's right page first and its left page on even page numbers.
    static karnsim::MountSettings paginationSettings(const std::string& section) {
        karnsim::MountSettings settings;
        settings.sectionID = section;
        settings.pubTemplateSpreadForLeftPage = 2;
        settings.pubTemplateSpreadForRightPage = 1;
        settings.minPages = kNoCut;
        settings.status = "OK";
        karnsim::MountInfo info;
        info.mountOption = 1;
        info.mountGap = 6;
        info.objectTypeID = "Product";
        info.columnHandlingModel = 1;
        info.mountObject = karnsim::AssetLink{"varel.asset.content", "TPL-MODULES", {}, {}};
        settings.infos.push_back(info);
        return settings;
    }

    // Balanced columns (the server's model 2) 4 mm above what follows a run; the last product of
    // every run of five with the columns as they are (any other model).
    static void addBalancedSettings(karnsim::Catalogue& catalogue, const std::string& section, int products) {
        karnsim::MountSettings balanced = paginationSettings(section);
        balanced.infos.front().columnHandlingModel = 2;
        balanced.infos.front().balanceGap = 4;
        catalogue.mountSettings.push_back(balanced);
        for (int product = kBalancedRunLength - 1; product < products; product += kBalancedRunLength) {
            karnsim::MountSettings ending = paginationSettings(section);
            ending.objectID = productID(product);
            ending.infos.front().columnHandlingModel = 5;
            catalogue.mountSettings.push_back(ending);
        }
    }

    // The plug-in's options with the write-back setting: the runs save files only.
    static bool useLogOptions() {
        const std::filesystem::path folder =
            dtpKARNStringUtils::toUTF8(dtpKARNUtils::getKARNAppDataHolder(false).getProcessFolder());
        std::filesystem::create_directories(folder);
        std::ofstream(folder / "inKARNLogOptions.xml")
            << "<dtpLogOptions>\n\t<dtpDynamicConfig name=\"dtpAutopage:writeback\" value=\"1\" />\n</dtpLogOptions>\n";
        dtpLog::resetInstance();
        dtpLog::it().initialise();
        return !dtpLog::it().getDynamicConfigSetting("dtpAutopage:writeback").empty();
    }

    UIDRef buildPages(int pages) {
        builder = std::make_unique<docfixture::DocumentBuilder>();
        return builder->PageSize(600, 800).Pages(pages).Facing().Margins(36, 36, 36, 36).Layer("Text").Build();
    }

    // Five products to a page, each one frame placed from the product template as the nth of
    // the section.
    UIDRef buildActualDocument(int products) {
        const UIDRef document = buildPages(products / kProductsPerPage);
        if (document.IsNull()) return document;
        inKARNDocumentHelper helper(document);
        for (int product = 0; product < products; ++product) {
            const double top = 36 + (product % kProductsPerPage) * 145;
            const UIDRef frame = builder->Rectangle(product / kProductsPerPage, PMRect(36, top, 564, top + 133), "Text");
            if (frame.IsNull()) return UIDRef();
            const dtpKARNObjectRef object(dtpKARNStringUtils::fromUTF8(productID(product)), L"Product");
            const std::unique_ptr<dtpPageItem> item = dtpPageFactory::getPageItem(dtpPageItemIDData(frame), -1);
            dtpKARNPageItemDataHolder data;
            data.object = object;
            data.versionSet = {L"V-BASE"};
            item->setKARNPageItemData(data);
            dtpPlaceData placed;
            placed.appendItem(object);
            placed.setSectionInfo(dtpKARNObjectRef::Factory::createPublicationSection(L"SEC-BENCH"),
                                  static_cast<unsigned long>(product));
            placed.autopageMountObject = object;
            helper.markPlacedItems(placed, {item.get()}, {});
        }
        return document;
    }

    // Saves the document with its server object in its data, closes it and serves the file.
    bool serve(karnsim::Catalogue& catalogue, const std::string& id, const UIDRef& document,
               dtpKARNDocDataHolder::DataChoice level) {
        if (document.IsNull()) return false;
        dtpKARNDocDataHolder data;
        data.dataLevel = level;
        data.object = dtpKARNObjectRef(dtpKARNStringUtils::fromUTF8(id), L"DTPDocument");
        inKARNDocumentHelper(document).setKARNDocData(data);
        const std::filesystem::path file = bench.root() / (id + ".indd");
        if (LayoutHelper::SaveDocumentAs(document, IDFile(file.string())) != kSuccess) return false;
        if (LayoutHelper::CloseDocument(document) != kSuccess) return false;
        const std::string bytes = readFile(file);
        karnsim::CatalogueObject object;
        object.id = id;
        object.type = "DTPDocument";
        object.name = id + ".indd";
        // Large documents are downloaded apart, by their file name.
        object.file = object.name;
        object.content.assign(bytes.begin(), bytes.end());
        return catalogue.addObject(object);
    }

    // The saved ranges stay open when they are not written back; the next run saves them again.
    void closeSavedRanges() {
        Application& application = bench.session().GetApplication();
        for (Database* document : application.GetDocuments()) {
            if (application.GetDocumentFile(document).GetPath().ends_with("1-EmptySection"))
                application.CloseDocument(document);
        }
    }

    static bool fail(const std::string& reason) {
        std::fprintf(stderr, "%s\n", reason.c_str());
        return false;
    }

    std::unique_ptr<docfixture::DocumentBuilder> builder;
};

Environment* gEnvironment = nullptr;

// The "autopage2" element of the run: the login, then every second product unmounted.
std::wstring runElement(int products) {
    std::string text = "<autopage2 V=\"V-BASE\" actualDocID=\"" + actualDocumentID(products) +
                       "\"><setup dbIP=\"" + gEnvironment->server->url() +
                       "\" user=\"editor\" pass=\"karn-demo\"/>";
    for (int product = 1; product < products; product += 2) {
        text += "<unmount sectionID=\"" + std::string(kSection) + "\" object=\"" + productID(product) +
                "\" objectType=\"Product\"/>";
    }
    return dtpKARNStringUtils::fromUTF8(text + "</autopage2>");
}

// One run of the handler on the clock, with the client's peak heap of the run (the highest of the
// runs so far, when the heap can be counted in this build).
std::wstring measuredRun(const dtpAutoPlaceHandler2::Params& params, ClientTime& time, double& heap) {
    std::wstring result;
    if (threadheap::available()) threadheap::start();
    time.start();
    {
        dtpAutoPlaceHandler2 handler(params, false, nullptr, 0);
        result = handler.perform();
    }
    time.stop();
    if (threadheap::available()) {
        threadheap::stop();
        heap = std::max(heap, static_cast<double>(threadheap::peak()));
    }
    return result;
}

void reportHeap(benchmark::State& state, double heap, int units) {
    if (heap <= 0) return;
    state.counters["heap_bytes"] = heap;
    state.counters["heap_kB_per_unit"] = heap / units / 1024.0;
}

// One re-pagination per iteration; the units are the objects of the section or the items that
// stay recorded.
void repaginate(benchmark::State& state, bool perRecordedItem) {
    const int products = static_cast<int>(state.range(0));
    const dtpAutoPlaceHandler2::Params params(runElement(products));
    std::wstring result;
    ClientTime time;
    double heap = 0;
    for (auto _ : state) {
        result = measuredRun(params, time, heap);
        state.PauseTiming();
        gEnvironment->closeSavedRanges();
        state.ResumeTiming();
    }
    if (result.find(L"firstPage=\"" + std::to_wstring(products / kProductsPerPage + 1) + L"\"") == std::wstring::npos)
        state.SkipWithError(("the run did not answer the page after the document: " + dtpKARNStringUtils::toUTF8(result.substr(0, 200))).c_str());
    const int units = perRecordedItem ? products - products / 2 : products;
    time.report(state, units, perRecordedItem ? "item" : "object");
    reportHeap(state, heap, units);
    state.counters["per_unit"] = benchmark::Counter(static_cast<double>(units),
                                                    benchmark::Counter::kIsIterationInvariantRate |
                                                        benchmark::Counter::kInvert);
}

// Counts the balances completed while it lives.
class BalanceCounter : public Observer {
public:
    BalanceCounter() { addSubject(dtpKARNLogicEvent::it()); }
    void update(Subject* subject) override {
        if (subject == dtpKARNLogicEvent::it() &&
            dtpKARNLogicEvent::it()->getEvent() == dtpKARNLogicEvent::AfterColumnBalancingEvent)
            ++balances;
    }
    std::size_t balances = 0;
};

// One pagination of the section per iteration; the unit is the object of the section.
void paginateWhole(benchmark::State& state, const std::string& section) {
    const int products = static_cast<int>(state.range(0));
    const dtpAutoPlaceHandler2::Params params(dtpKARNStringUtils::fromUTF8(
        "<autopage2 V=\"V-BASE\"><setup dbIP=\"" + gEnvironment->server->url() +
        "\" user=\"editor\" pass=\"karn-demo\"/><mount sectionID=\"" + section + "\"/></autopage2>"));
    BalanceCounter balances;
    karnsim::RequestLog& requests = gEnvironment->server->requests();
    std::wstring result;
    ClientTime time;
    double heap = 0;
    double pages = 0;
    double wallSeconds = 0;
    std::size_t settingsRequests = 0;
    for (auto _ : state) {
        requests.clear();
        const auto wallStart = std::chrono::steady_clock::now();
        result = measuredRun(params, time, heap);
        wallSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();
        state.PauseTiming();
        settingsRequests += requests.forOperation("getMountSettings").size();
        // The next run numbers on from the pages this one made.
        const std::size_t first = result.find(L"firstPage=\"");
        if (first != std::wstring::npos) pages += std::stod(result.substr(first + 11)) - 1;
        state.ResumeTiming();
    }
    if (result.find(L"mountNth=\"" + std::to_wstring(products) + L"\"") == std::wstring::npos)
        state.SkipWithError(("the run did not mount the whole section: " +
                             dtpKARNStringUtils::toUTF8(result.substr(0, 300))).c_str());
    const double iterations = static_cast<double>(state.iterations());
    time.report(state, products, "product");
    reportHeap(state, heap, products);
    if (heap > 0) state.counters["heap_MB_per_product"] = heap / products / (1024.0 * 1024.0);
    state.counters["pages"] = pages / iterations;
    if (wallSeconds > 0) state.counters["pages_per_s"] = pages / wallSeconds;
    state.counters["settings_per_product"] = static_cast<double>(settingsRequests) / iterations / products;
    state.counters["balances"] = static_cast<double>(balances.balances) / iterations;
    state.counters["per_unit"] = benchmark::Counter(static_cast<double>(products),
                                                    benchmark::Counter::kIsIterationInvariantRate |
                                                        benchmark::Counter::kInvert);
}

void BM_PaginationPerProduct(benchmark::State& state) { paginateWhole(state, sectionOf(static_cast<int>(state.range(0)))); }

void BM_BalancedPaginationPerObject(benchmark::State& state) {
    paginateWhole(state, balancedSectionOf(static_cast<int>(state.range(0))));
}
BENCHMARK(BM_BalancedPaginationPerObject)->Arg(125)->Arg(250)->Arg(500)->Unit(benchmark::kMillisecond);

void BM_RepaginationPerObject(benchmark::State& state) { repaginate(state, false); }
BENCHMARK(BM_RepaginationPerObject)->Arg(200)->Arg(1000)->Unit(benchmark::kMillisecond);

void BM_RepaginationPerRecordedItem(benchmark::State& state) { repaginate(state, true); }
BENCHMARK(BM_RepaginationPerRecordedItem)->Arg(200)->Arg(1000)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    // The opt-in size is taken out of the arguments before the benchmark library reads them.
    int kept = 1;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], kOptInArgument) == 0)
            gGeneratedProducts = kOptInSize;
        else
            argv[kept++] = argv[i];
    }
    argc = kept;
    benchmark::internal::Benchmark* pagination =
        benchmark::RegisterBenchmark("BM_PaginationPerProduct", &BM_PaginationPerProduct)->Unit(benchmark::kMillisecond);
    for (const int products : kPaginationSizes) pagination->Arg(products);
    if (gGeneratedProducts > kPaginationSizes[std::size(kPaginationSizes) - 1]) pagination->Arg(gGeneratedProducts);
    return runScaleBenchmarksOver(argc, argv, gEnvironment, "the benchmark's server could not be made", kMostGrowth);
}
