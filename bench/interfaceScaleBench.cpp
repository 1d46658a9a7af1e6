// The interface at catalogue scale: what a designer waits on at every click, with both
// plug-ins loaded over a document session and karn-sim on loopback serving the sample
// catalogue plus generated content: classifications of 1,000 and 10,000 products, image
// classifications of 100 and 1,000 photos, sections of 50 and 500 planned pages. Every action
// goes through the host's user driver, as a person's click does; whatever sets an action up
// (a fresh login, a collapse, closing the dialog) runs off the clock. The roads, each at two
// sizes:
// - structure tree: the first expansion of a classification (a fresh login before each, so
//   the children are fetched), per child;
// - structure tree: expanding it again after collapsing it, per child;
// - structure tree: selecting one row while every child shows, per row shown;
// - publication view: expanding a section, per planned page;
// - database update dialog: opening it over a document whose values differ from the server's,
//   per difference;
// - image search grid: browsing into a classification (a double click on its thumbnail), per
//   photo.
// Each action is judged on the client's processor time (the benchmark thread's; karn-sim runs
// on threads of its own), per action and per unit. After the runs the summary gives per road
// the time per unit at both sizes and whether it grows linearly, then per road and size the
// least and the median client time of one action beside the goal of 100 ms.
//
// Repetitions: a full run (no arguments) repeats every size five times, the repetitions of all
// roads and sizes in a random order, and the summary takes the least and the median of them:
// one burst of other work on the machine does not decide a verdict, and both sizes of a road
// meet the same spells of load. A road whose growth lies near the bound can still fall either
// side of it on a busy machine. --benchmark_repetitions=N on the command
// line sets another count (and --benchmark_enable_random_interleaving=false keeps the order);
// bench/smoke asks for one.
//   build/release/bench/karn_bench_interface

#include "bench/ClientTime.h"
#include "bench/Repetitions.h"
#include "bench/ScaleReporter.h"
#include "bench/ServerSessionEnd.h"
#include "bench/SystemCalls.h"
#include "generic/dbInterface/dtpBase64Utils.h"
#include "generic/dtpKARNAppDataHolder.h"
#include "generic/dtpKARNStringUtils.h"
#include "generic/dtpKARNUtils.h"
#include "generic/dtpLog.h"
#include "generic/dtpProcessReset.h"
#include "generic/ui/dtpDBUpdateModel.h"
#include "generic/ui/dtpImageSearchModel.h"
#include "generic/ui/dtpUIDBFacade.h"
#include "host/core/InterfacePtr.h"
#include "host/db/Database.h"
#include "host/doc/LayoutHelper.h"
#include "host/doc/testsupport/DocumentBuilder.h"
#include "host/doc/testsupport/TextBuilder.h"
#include "host/doc/testsupport/TextSession.h"
#include "host/session/Application.h"
#include "host/script/ScriptClasses.h"
#include "host/ui/IControlData.h"
#include "host/ui/IControlView.h"
#include "host/ui/IDialog.h"
#include "host/ui/ITreeView.h"
#include "host/ui/RasterGraphicsPort.h"
#include "host/ui/UIClasses.h"
#include "host/ui/UIState.h"
#include "host/ui/UserDriver.h"
#include "host/ui/ViewPicture.h"
#include "indesign/logicCode/inKARNLogicRegistration.h"
#include "indesign/uiCode/inKARNImageSearchIDs.h"
#include "indesign/uiCode/inKARNImageSearchWidgetData.h"
#include "indesign/uiCode/inKARNPublicationViewIDs.h"
#include "indesign/uiCode/inKARNUIActionComponent.h"
#include "indesign/uiCode/inKARNUIDBUpdateIDs.h"
#include "indesign/uiCode/inKARNUIIDs.h"
#include "indesign/uiCode/inKARNUIRegistration.h"
#include "tools/karn-sim/CatalogueFolder.h"
#include "tools/karn-sim/Server.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <sys/syscall.h>
#include <unistd.h>

namespace {

const char* const kPassword = "karn-demo";

// The sizes of each road: the products of a classification (and the rows they show), the
// planned pages of a section, the differences of a document, the photos of a classification.
constexpr int kChildren[] = {1000, 10000};
constexpr int kPlannedPages[] = {50, 500};
constexpr int kDifferences[] = {100, 1000};
constexpr int kPhotos[] = {100, 1000};
// A full run repeats every size this often.
constexpr int kRepetitions = 5;
// What a designer may wait on one click.
constexpr double kGoalMilliseconds = 100;

constexpr WidgetID kStructureTree{0xa7b01};
constexpr int kFramesPerPage = 10;

std::string productID(int product) { return "P-B" + std::to_string(10000 + product); }
std::string productName(int product) { return "Bench product " + std::to_string(10000 + product); }
std::string photoID(int photo) { return "IMG-B" + std::to_string(10000 + photo); }
std::string rangeName(int children) { return "Bench range " + std::to_string(children); }
std::string photosName(int photos) { return "Bench photos " + std::to_string(photos); }
std::string sectionName(int pages) { return "Bench section " + std::to_string(pages); }

std::vector<std::string> lines(const std::string& text) {
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) out.push_back(line);
    return out;
}

std::string textOf(IControlView* view) {
    InterfacePtr<ITextControlData> data(view, IID_ITEXTCONTROLDATA);
    return data ? data->GetString().GetUTF8String() : std::string();
}

struct Environment {
    docfixture::TextSession env;
    std::unique_ptr<karnsim::Server> server;
    InterfacePtr<IControlView> structure;
    InterfacePtr<IControlView> publications;
    InterfacePtr<IControlView> images;
    // The documents of the database update road by the differences each holds, made on first use.
    struct Document {
        std::unique_ptr<docfixture::DocumentBuilder> builder;
        UIDRef document;
    };
    std::map<int, Document> documents;

    ~Environment() {
        for (auto& [differences, made] : documents) LayoutHelper::CloseDocument(made.document);
        documents.clear();
        structure.reset();
        publications.reset();
        images.reset();
        dtpDBUpdateModel::resetInstance();
        endServerSession(server.get());
        dtpProcessReset::runAll();
        session().Shutdown();
        dtpLog::resetInstance();
    }

    Session& session() { return env.GetSession(); }
    UIState& ui() { return *UIState::Current(); }

    bool setUp() {
        dtpLog::resetInstance();
        dtpProcessReset::runAll();
        dtpDBUpdateModel::resetInstance();
        ObjectModel& model = session().GetObjectModel();
        RegisterUIClasses(model);
        RegisterScriptClasses(model);
        if (!session().LoadPlugIn("inKARNLogic", &registerInKARNLogic)) return fail("the logic plug-in does not load");
        if (!session().LoadPlugIn("inKARNUI", &registerInKARNUI))
            return fail("the interface plug-in does not load: " + session().GetLoadFault());
        // As the plug-in's start-up does: until then the log takes every level and formats
        // every trace line, which no designer's session pays.
        dtpLog::it().initialise();
        std::string error;
        karnsim::CatalogueLoad load = karnsim::loadCatalogue(KARN_SIM_SAMPLE_CATALOGUE);
        if (!load.ok()) return fail(load.errors.front());
        if (!generate(load.catalogue, error)) return fail(error);
        server = karnsim::Server::start(std::move(load.catalogue), {}, error);
        if (!server) return fail(error);

        dtpKARNAppDataHolder preferences(dtpKARNUtils::getKARNAppDataHolder(false));
        preferences.version = L"V-BASE";
        preferences.displayContext.clear();
        preferences.showIdAfterName = false;
        preferences.isCaseSensitive = false;
        preferences.isUseFullTextIndex = false;
        preferences.isShowDetails = true;
        dtpKARNUtils::setKARNAppDataHolder(preferences);
        if (!logIn()) return fail("the login to karn-sim failed");
        for (const auto& [panel, resource] : {std::pair{&structure, kinKARNUIStructurePanelResourceID},
                                              std::pair{&publications, kinKARNPublicationViewResourceID},
                                              std::pair{&images, kinKARNImageSearchPanelResourceID}}) {
            panel->reset(ui().QueryPanel(resource));
            if (!*panel) return fail("a panel could not be made");
            ui().ShowPanel(resource);
        }
        if (!UserDriver::SetText(images, kinKARNImageSearchSizeWidgetID, PMString("100")))
            return fail("the image grid's thumbnail size could not be set");
        return true;
    }

    // The sample plus the generated content, each classification first among the top's so that
    // the image grid shows its thumbnail without scrolling.
    static bool generate(karnsim::Catalogue& catalogue, std::string& error) {
        const karnsim::CatalogueObject* samplePhoto = catalogue.findObject("IMG-2001");
        const karnsim::CatalogueObject* samplePlan = catalogue.findObject("PG-2");
        if (samplePhoto == nullptr || samplePlan == nullptr) {
            error = "the sample has no photo IMG-2001 or no planned page PG-2";
            return false;
        }
        // Copies: adding objects may move the catalogue's own.
        const karnsim::CatalogueObject photo = *samplePhoto;
        const karnsim::CatalogueObject plan = *samplePlan;
        std::vector<karnsim::ChildLink> top;
        const int products = *std::max_element(std::begin(kChildren), std::end(kChildren));
        for (int product = 0; product < products; ++product) {
            karnsim::CatalogueObject object;
            object.id = productID(product);
            object.type = "Product";
            object.userType = "UT-Footwear";
            object.name = productName(product);
            karnsim::AttributeValue name;
            name.attribute = "A-Name";
            name.texts = {productName(product)};
            object.values.push_back(std::move(name));
            if (!catalogue.addObject(std::move(object))) return failed(error, "a product is there already");
        }
        for (const int children : kChildren) {
            karnsim::CatalogueObject range;
            range.id = "CL-BENCH-" + std::to_string(children);
            range.type = "Classification";
            range.userType = "UT-Range";
            range.name = rangeName(children);
            for (int product = 0; product < children; ++product)
                range.children.push_back({productID(product), std::string("Products")});
            top.push_back({range.id, {}});
            if (!catalogue.addObject(std::move(range))) return failed(error, "a classification is there already");
        }
        const int photos = *std::max_element(std::begin(kPhotos), std::end(kPhotos));
        for (int number = 0; number < photos; ++number) {
            karnsim::CatalogueObject made = photo;
            made.id = photoID(number);
            made.name = "bench-photo-" + std::to_string(10000 + number) + ".png";
            if (!catalogue.addObject(std::move(made))) return failed(error, "a photo is there already");
        }
        std::vector<karnsim::ChildLink> photoClasses;
        for (const int count : kPhotos) {
            karnsim::CatalogueObject library;
            library.id = "CL-IMG-BENCH-" + std::to_string(count);
            library.type = "Classification";
            library.userType = "UT-Range";
            library.name = photosName(count);
            for (int number = 0; number < count; ++number) library.children.push_back({photoID(number), {}});
            photoClasses.push_back({library.id, {}});
            if (!catalogue.addObject(std::move(library))) return failed(error, "a classification is there already");
        }
        top.insert(top.begin(), photoClasses.begin(), photoClasses.end());
        karnsim::CatalogueObject* root = catalogue.findObject("CL-ROOT");
        if (root == nullptr) return failed(error, "the sample has no structure root CL-ROOT");
        root->children.insert(root->children.begin(), top.begin(), top.end());

        for (const int pages : kPlannedPages) {
            karnsim::CatalogueObject section;
            section.id = "SEC-BENCH-" + std::to_string(pages);
            section.type = "PublicationSection";
            section.userType = "UT-Chapter";
            section.name = sectionName(pages);
            for (int page = 0; page < pages; ++page) {
                karnsim::CatalogueObject made = plan;
                made.id = section.id + "-PG-" + std::to_string(page + 1);
                made.name = std::to_string(page + 1) + " Bench page";
                made.pagePlan->status.clear();
                made.pagePlan->actualPageObjectID.reset();
                made.pagePlan->pubPageID = made.id;
                made.pagePlan->pubSectionObjectID = section.id;
                section.children.push_back({made.id, {}});
                if (!catalogue.addObject(std::move(made))) return failed(error, "a planned page is there already");
            }
            const std::string id = section.id;
            if (!catalogue.addObject(std::move(section))) return failed(error, "a section is there already");
            karnsim::CatalogueObject* publication = catalogue.findObject("PUB-2024");
            if (publication == nullptr) return failed(error, "the sample has no publication PUB-2024");
            publication->children.push_back({id, {}});
        }
        return true;
    }

    // A login as after the connect dialog: every panel shows its top afresh.
    bool logIn() {
        const std::string password =
            dtpBase64Utils::encode(reinterpret_cast<const unsigned char*>(kPassword), std::string(kPassword).size());
        return dtpUIDBFacade::it()->authenticate(dtpKARNStringUtils::fromUTF8(server->url()), L"editor", password, L"",
                                                 0, L"", "");
    }

    size_t objectFetches() const { return server->requests().forOperation("getObjectList").size(); }

    // The structure tree's first row whose text holds the words; -1 when none does.
    int32_t structureRow(const std::string& words) {
        InterfacePtr<IControlView> tree(structure->FindWidget(kStructureTree, 9999));
        const std::vector<std::string> rows = lines(ViewPicture::TreeSnapshot(tree));
        for (size_t i = 0; i < rows.size(); ++i)
            if (rows[i].find(words) != std::string::npos) return static_cast<int32_t>(i);
        return -1;
    }
    int32_t structureRows() { return rowCount(structure, kStructureTree); }

    // After a fresh login, the row of the classification of that many products, expanded; -1
    // when the login, the row or the expansion failed.
    int32_t openClassification(int children) {
        if (!logIn()) return -1;
        const int32_t row = structureRow(rangeName(children));
        return row >= 0 && UserDriver::ExpandTreeRow(structure, kStructureTree, row) ? row : -1;
    }

    // The publication view's first row whose text holds the words; -1 when none does.
    int32_t publicationRow(const std::string& words) {
        InterfacePtr<IControlView> tree(publications->FindWidget(kinKARNPublicationTreeWidgetID, 9999));
        InterfacePtr<ITreeViewMgr> rows(tree, IID_ITREEVIEWMGR);
        for (int32_t row = 0; rows && row < rows->GetRowCount(); ++row) {
            InterfacePtr<IControlView> text(rows->GetRowWidget(row)->FindWidget(kinKARNPublicationRowTextWidgetID, 9));
            if (textOf(text).find(words) != std::string::npos) return row;
        }
        return -1;
    }

    static int32_t rowCount(IControlView* panel, WidgetID id) {
        InterfacePtr<IControlView> tree(panel->FindWidget(id, 9999));
        InterfacePtr<ITreeViewMgr> rows(tree, IID_ITREEVIEWMGR);
        return rows ? rows->GetRowCount() : -1;
    }

    const dtpImageSearchModel& imageModel() {
        InterfacePtr<IControlView> grid(images->FindWidget(kinKARNImageSearchGridWidgetID, 9999));
        InterfacePtr<IinKARNImageSearchWidgetData> data(grid, IID_IINKARNIMAGESEARCHWIDGETDATA);
        return static_cast<inKARNImageSearchWidgetData*>(data.get())->model();
    }
    // The image palette drawn as the host draws it on screen: the grid records where each
    // thumbnail went, which is where a click finds it.
    void drawImages() {
        const PMRect frame = images->GetFrame();
        RasterGraphicsPort port(static_cast<int32_t>(frame.Width()), static_cast<int32_t>(frame.Height()));
        ViewPicture::Draw(images, port);
    }
    // The centre of the drawn thumbnail of the grid's item with the name; false when none is drawn.
    bool thumbnailCentre(const std::string& name, PMPoint& centre) {
        const dtpImageSearchModel& model = imageModel();
        for (const auto& [rect, index] : model.itemLocations()) {
            if (dtpKARNStringUtils::toUTF8(model.getObject(index).name) != name) continue;
            centre = PMPoint((rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2);
            return true;
        }
        return false;
    }

    // The front document: that many frames on pages of ten, each showing one generated product's
    // name as placed, which the server has changed since.
    bool frontDocumentWithDifferences(int differences) {
        if (documents.count(differences) == 0 && !makeDocument(differences)) return false;
        return session().GetApplication().SetFrontDocument(documents[differences].document.GetDataBase());
    }
    bool makeDocument(int differences) {
        Document& made = documents[differences];
        made.builder = std::make_unique<docfixture::DocumentBuilder>();
        made.document =
            made.builder->PageSize(400, 600).Pages((differences + kFramesPerPage - 1) / kFramesPerPage).Build();
        if (made.document.IsNull()) {
            documents.erase(differences);
            return false;
        }
        docfixture::TextBuilder text(*made.builder);
        for (int product = 0; product < differences; ++product) {
            const double top = 20 + (product % kFramesPerPage) * 55;
            const std::string placed = productName(product) + " as placed";
            const UIDRef frame = text.TextFrame(product / kFramesPerPage, PMRect(20, top, 380, top + 50), placed);
            if (frame.IsNull()) return false;
            const UIDRef tag = text.Tag(text.Story(frame), 0, static_cast<int32_t>(placed.size()), "KARNREF",
                                        {{"A", "A-Name"},
                                         {"C", "EN"},
                                         {"O", productID(product)},
                                         {"OT", "Product"},
                                         {"W", "Main"},
                                         {"PV", placed}});
            if (tag.IsNull()) return false;
        }
        return true;
    }

    static bool fail(const std::string& reason) {
        std::fprintf(stderr, "%s\n", reason.c_str());
        return false;
    }
    static bool failed(std::string& error, const std::string& reason) {
        error = reason;
        return false;
    }
};

Environment* gEnvironment = nullptr;

// The client's time of one action, the wall time beside it and the server's object fetches
// it made.
struct ActionClock {
    ClientTime client;
    double wall = 0;
    size_t fetches = 0;
    std::chrono::steady_clock::time_point wallStart;
    size_t fetchesBefore = 0;

    void start() {
        fetchesBefore = gEnvironment->objectFetches();
        wallStart = std::chrono::steady_clock::now();
        client.start();
    }
    void stop() {
        client.stop();
        wall += std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();
        fetches += gEnvironment->objectFetches() - fetchesBefore;
    }
    void report(benchmark::State& state, double units, const std::string& unit) const {
        const double actions = static_cast<double>(state.iterations());
        if (actions <= 0) return;
        client.report(state, units, unit);
        state.counters["client_ms"] = client.client() / actions * 1e3;
        state.counters["wall_ms"] = wall / actions * 1e3;
        state.counters["fetches"] = static_cast<double>(fetches) / actions;
    }
};

// Expands a row of a tree on the clock, the benchmark's timing paused when it is called; true
// when at least that many rows came with it.
bool expandOnTheClock(benchmark::State& state, ActionClock& clock, IControlView* panel, WidgetID tree, int32_t row,
                      int32_t added) {
    const int32_t before = Environment::rowCount(panel, tree);
    state.ResumeTiming();
    clock.start();
    const bool expanded = UserDriver::ExpandTreeRow(panel, tree, row);
    clock.stop();
    return expanded && Environment::rowCount(panel, tree) >= before + added;
}

// The first expansion of a classification of that many products: each one after a fresh login,
// so that its children come from the server.
void BM_StructureTreeExpand(benchmark::State& state) {
    const int children = static_cast<int>(state.range(0));
    Environment& environment = *gEnvironment;
    ActionClock clock;
    for (auto _ : state) {
        state.PauseTiming();
        if (!environment.logIn()) return state.SkipWithError("the login failed");
        const int32_t row = environment.structureRow(rangeName(children));
        if (row < 0) return state.SkipWithError("the classification is not shown");
        if (!expandOnTheClock(state, clock, environment.structure, kStructureTree, row, children))
            return state.SkipWithError("the classification did not show its children");
    }
    clock.report(state, children, "child");
}
BENCHMARK(BM_StructureTreeExpand)->Arg(kChildren[0])->Arg(kChildren[1])->Unit(benchmark::kMillisecond);

// Expanding the classification again after collapsing it, as a designer does after a first look.
void BM_StructureTreeExpandAgain(benchmark::State& state) {
    const int children = static_cast<int>(state.range(0));
    Environment& environment = *gEnvironment;
    const int32_t row = environment.openClassification(children);
    if (row < 0) return state.SkipWithError("the classification could not be expanded after a login");
    ActionClock clock;
    for (auto _ : state) {
        state.PauseTiming();
        if (!UserDriver::CollapseTreeRow(environment.structure, kStructureTree, row))
            return state.SkipWithError("the classification could not be collapsed");
        if (!expandOnTheClock(state, clock, environment.structure, kStructureTree, row, children))
            return state.SkipWithError("the classification did not show its children again");
    }
    clock.report(state, children, "child");
}
BENCHMARK(BM_StructureTreeExpandAgain)->Arg(kChildren[0])->Arg(kChildren[1])->Unit(benchmark::kMillisecond);

// Selecting one product's row, the first and the second in turn, while every product of the
// classification shows.
void BM_StructureTreeSelectRow(benchmark::State& state) {
    const int children = static_cast<int>(state.range(0));
    Environment& environment = *gEnvironment;
    const int32_t row = environment.openClassification(children);
    if (row < 0) return state.SkipWithError("the classification could not be expanded after a login");
    const int32_t shown = environment.structureRows();
    ActionClock clock;
    int32_t turn = 0;
    for (auto _ : state) {
        clock.start();
        const bool selected = UserDriver::SelectTreeRow(environment.structure, kStructureTree, row + 1 + turn);
        clock.stop();
        if (!selected) return state.SkipWithError("the row could not be selected");
        turn = 1 - turn;
    }
    clock.report(state, shown, "row");
}
BENCHMARK(BM_StructureTreeSelectRow)->Arg(kChildren[0])->Arg(kChildren[1])->Unit(benchmark::kMillisecond);

// Expanding a section of that many planned pages in the publication view, collapsed before
// each expansion.
void BM_PublicationViewExpandSection(benchmark::State& state) {
    const int pages = static_cast<int>(state.range(0));
    Environment& environment = *gEnvironment;
    if (!environment.logIn()) return state.SkipWithError("the login failed");
    const int32_t publication = environment.publicationRow("Trailhead Outdoor 2024");
    if (publication < 0 ||
        !UserDriver::ExpandTreeRow(environment.publications, kinKARNPublicationTreeWidgetID, publication))
        return state.SkipWithError("the publication could not be expanded");
    const int32_t row = environment.publicationRow(sectionName(pages));
    if (row < 0) return state.SkipWithError("the section is not shown");
    ActionClock clock;
    bool first = true;
    for (auto _ : state) {
        state.PauseTiming();
        if (!first && !UserDriver::CollapseTreeRow(environment.publications, kinKARNPublicationTreeWidgetID, row))
            return state.SkipWithError("the section could not be collapsed");
        first = false;
        if (!expandOnTheClock(state, clock, environment.publications, kinKARNPublicationTreeWidgetID, row, pages))
            return state.SkipWithError("the section did not show its planned pages");
    }
    clock.report(state, pages, "page");
}
BENCHMARK(BM_PublicationViewExpandSection)
    ->Arg(kPlannedPages[0])
    ->Arg(kPlannedPages[1])
    ->Unit(benchmark::kMillisecond);

// Opening the database update dialog from its menu action over a document with that many
// differences: the clock stops when the dialog shows; Cancel closes it off the clock.
void BM_DBUpdateDialogOpen(benchmark::State& state) {
    const int differences = static_cast<int>(state.range(0));
    Environment& environment = *gEnvironment;
    const bool made = environment.logIn() && environment.frontDocumentWithDifferences(differences);
    dtpUIDBFacade::it()->setVersion(L"V-BASE", dtpContextID(), false, true, true);
    if (!made) return state.SkipWithError("the document could not be made");
    ActionClock clock;
    int32_t topRows = -1;
    bool shown = false;
    environment.ui().SetDialogDriver(kinKARNUIDBUpdateDialogResourceID, [&](IDialog& dialog) {
        clock.stop();
        state.PauseTiming();
        shown = true;
        InterfacePtr<IControlView> tree(dialog.FindWidget(kinKARNUIDBUpdateTreeWidgetID));
        InterfacePtr<ITreeViewMgr> rows(tree, IID_ITREEVIEWMGR);
        topRows = rows ? rows->GetRowCount() : -1;
        UserDriver::Click(dialog, kCancelButtonWidgetID);
    });
    for (auto _ : state) {
        shown = false;
        clock.start();
        const bool chosen = UserDriver::ChooseMenuAction(inKARNUIActions::kDBUpdate);
        if (!shown) clock.stop();
        else state.ResumeTiming();
        if (!chosen || !shown) return state.SkipWithError("the dialog did not open");
        if (topRows < differences) return state.SkipWithError("the dialog does not show every difference");
    }
    environment.ui().SetDialogDriver(kinKARNUIDBUpdateDialogResourceID, nullptr);
    clock.report(state, differences, "difference");
}
BENCHMARK(BM_DBUpdateDialogOpen)->Arg(kDifferences[0])->Arg(kDifferences[1])->Unit(benchmark::kMillisecond);

// Browsing into a classification of that many photos with a double click on its thumbnail in
// the image search grid; Up goes back off the clock. One more browse off the clock counts the
// system calls of the benchmark's thread (the connector's; karn-sim has threads of its own) per
// photo: in all, and the path look-ups ("readlink", "newfstatat") that checking where each
// preview lies would add to. Where they cannot be counted (under valgrind, on a kernel without
// the dispatch) the row's label says why and the row has no call counters.
void BM_ImageGridBrowse(benchmark::State& state) {
    const int photos = static_cast<int>(state.range(0));
    Environment& environment = *gEnvironment;
    if (!environment.logIn()) return state.SkipWithError("the login failed");
    // At the top already, Reset is not enabled: its click may answer false.
    UserDriver::Click(environment.images, kinKARNImageSearchResetWidgetID);
    // Into the classification and back up, the action between start and stop.
    const auto browse = [&](const std::function<void()>& start, const std::function<void()>& stop) -> const char* {
        environment.drawImages();
        PMPoint centre;
        if (!environment.thumbnailCentre(photosName(photos), centre))
            return "the classification's thumbnail is not drawn";
        start();
        const bool browsed = UserDriver::DoubleClickAt(environment.images, kinKARNImageSearchGridWidgetID, centre);
        stop();
        const int32_t shown = environment.imageModel().count();
        const bool up = UserDriver::Click(environment.images, kinKARNImageSearchUpWidgetID);
        if (!browsed || shown != photos) return "the grid did not show the classification's photos";
        if (!up) return "Up did not go back to the top";
        return nullptr;
    };
    ActionClock clock;
    for (auto _ : state) {
        state.PauseTiming();
        const char* failure = browse(
            [&] {
                state.ResumeTiming();
                clock.start();
            },
            [&] {
                clock.stop();
                state.PauseTiming();
            });
        state.ResumeTiming();
        if (failure != nullptr) return state.SkipWithError(failure);
    }
    clock.report(state, photos, "photo");

    if (const char* reason = SystemCalls::unavailable())
        return state.SetLabel(std::string("system calls not counted: ") + reason);
    SystemCalls calls;
    bool counting = false;
    const char* failure = browse([&] { counting = calls.start(); }, [&] { calls.stop(); });
    if (failure != nullptr) return state.SkipWithError(failure);
    if (!counting) return state.SetLabel("system calls not counted: the count did not start");
    if (!calls.complete()) return state.SetLabel("system calls not counted: the browse made a call the count cannot make");
    const auto perPhoto = [photos](std::uint64_t count) { return static_cast<double>(count) / photos; };
    state.counters["syscalls_per_photo"] = perPhoto(calls.total());
#if defined(SYS_readlink) && defined(SYS_newfstatat)
    state.counters["readlink_per_photo"] = perPhoto(calls.of(SYS_readlink));
    state.counters["newfstatat_per_photo"] = perPhoto(calls.of(SYS_newfstatat));
#endif
}
BENCHMARK(BM_ImageGridBrowse)->Arg(kPhotos[0])->Arg(kPhotos[1])->Unit(benchmark::kMillisecond);

// The scale summary, then per road and size the least and the median client time of one
// action over the repetitions, beside the goal.
class InterfaceReporter : public ScaleReporter {
public:
    // Coloured only on a terminal: the output of a full run is read from files too.
    InterfaceReporter() {
        if (!isatty(fileno(stdout))) output_options_ = OO_Tabular;
    }

    void ReportRuns(const std::vector<Run>& runs) override {
        ScaleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            if (run.error_occurred || run.iterations == 0 || run.run_type != Run::RT_Iteration) continue;
            const auto seconds = run.counters.find("seconds");
            const auto wall = run.counters.find("wall_ms");
            if (seconds == run.counters.end() || wall == run.counters.end() || run.run_name.args.empty()) continue;
            Times& times = fActions[run.run_name.function_name][std::stoll(run.run_name.args)];
            times.client.push_back(seconds->second.value * 1e3);
            times.wall.push_back(wall->second.value);
        }
    }

    void PrintActions() const {
        std::printf("\nOne action's client processor time (and wall time) over the repetitions of each size;\n"
                    "goal: the median client time under %.0f ms.\n",
                    kGoalMilliseconds);
        std::printf("%-32s %8s %5s %12s %12s %14s  %s\n", "road", "size", "runs", "least ms", "median ms",
                    "median wall ms", "goal");
        for (const auto& [name, sizes] : fActions) {
            for (const auto& [size, times] : sizes) {
                const double median = medianOf(times.client);
                std::printf("%-32s %8lld %5zu %12.1f %12.1f %14.1f  %s\n", name.c_str(), static_cast<long long>(size),
                            times.client.size(), *std::min_element(times.client.begin(), times.client.end()), median,
                            medianOf(times.wall), median < kGoalMilliseconds ? "met" : "missed");
            }
        }
    }

private:
    struct Times {
        std::vector<double> client;  // milliseconds of one action, one per repetition
        std::vector<double> wall;
    };
    static double medianOf(std::vector<double> values) {
        std::sort(values.begin(), values.end());
        const size_t n = values.size();
        return n % 2 == 1 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
    }

    std::map<std::string, std::map<int64_t, Times>> fActions;
};

}  // namespace

int main(int argc, char** argv) {
    keepFreedMemoryInProcess();
    std::vector<char*> arguments = benchrepetitions::withDefault(argc, argv, kRepetitions, true);
    int count = static_cast<int>(arguments.size()) - 1;
    benchmark::Initialize(&count, arguments.data());
    int status = 0;
    {
        Environment environment;
        gEnvironment = &environment;
        if (!environment.setUp()) {
            std::fprintf(stderr, "the benchmark's session or server could not be made\n");
            status = 1;
        } else {
            InterfaceReporter reporter;
            benchmark::RunSpecifiedBenchmarks(&reporter);
            reporter.PrintSummary("Client processor time per unit (child, row, page, difference, photo).");
            reporter.PrintActions();
        }
        gEnvironment = nullptr;
    }
    benchmark::Shutdown();
    return status;
}
