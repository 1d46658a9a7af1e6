// The save support's own rules over a document stood in by plain values: the kinds of save
// offered and their order, which one is preselected from the document, the parent the
// structure tree shows (asked of karn-sim), what each kind shows in the dialog, and the save
// data a confirmed dialog leaves.

#include "generic/ui/dtpSaveDocToDBWidgetSupport.h"

#include "generic/dbInterface/dtpAuthenticateInterface.h"
#include "generic/dbInterface/dtpDBInterface.h"
#include "generic/dbInterface/dtpObjectDetail.h"
#include "generic/dbInterface/dtpObjectRetrievalInterface.h"
#include "generic/dtpKARNAppDataHolder.h"
#include "generic/dtpKARNStringUtils.h"
#include "generic/dtpKARNUtils.h"
#include "generic/ui/dtpTreeModel.h"
#include "generic/ui/dtpUIDBFacade.h"
#include "tests/generic/LoggedOutput.h"
#include "tests/indesign/uiCode/UIPlugInFixture.h"
#include "tools/karn-sim/CatalogueFolder.h"
#include "tools/karn-sim/Server.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <ostream>
#include <set>
#include <string>
#include <vector>

namespace dtpsavedoctodbwidgetsupporttest {
namespace {

using Holder = dtpKARNDocDataHolder;

// A document as plain values and the drop-down as a list of choices.
class FakeSupport : public dtpSaveDocToDBWidgetSupport {
public:
    // The document getters hand back plain fields, so a test describes a document by filling data,
    // items and plans before calling the support.
    dtpKARNDocDataHolder getKARNDocDataHolder() const override { return data; }
    std::map<dtpPageItemIDData, dtpKARNPageItemDataHolder> getPageItemDataHolders() const override { return items; }
    std::map<int, std::wstring> getPageToPlanMap() const override { return plans; }
    void clearDataChoice() override { listed.clear(); }
    // Returns the index of the entry just added, as a drop-down would. selectDataChoice and
    // getDataChoice work with the same indexes.
    int addDataChoice(DataChoice choice) override {
        listed.push_back(choice);
        return static_cast<int>(listed.size()) - 1;
    }
    void selectDataChoice(int index) override { selected = index; }
    // Starts afresh at each call, so shown holds the last path alone, from the top object down to
    // the parent: "GRP-CATALOGUES/PUB-2024", for example.
    void showStructureObject(const std::vector<dtpObjectDetail>& path) override {
        shown.clear();
        for (const dtpObjectDetail& step : path)
            shown += (shown.empty() ? "" : "/") + dtpKARNStringUtils::toUTF8(step.object.objectID);
    }
    // Copy editing is decided here by a plain flag; otherwise the base class's own rule is under
    // test.
    bool isValidChoiceOption(DataChoice choice) const override {
        return copyEditing ? choice == Holder::PAGE_DATA : dtpSaveDocToDBWidgetSupport::isValidChoiceOption(choice);
    }
    bool isDocumentOpen() const override { return open; }
    // Turns the selected index into a kind through the base class. An override hides base
    // overloads of the same name, so the using-declaration that follows is needed for tests to
    // call getDataChoice with an index.
    DataChoice getDataChoice() const override { return dtpSaveDocToDBWidgetSupport::getDataChoice(selected); }
    using dtpSaveDocToDBWidgetSupport::getDataChoice;
    std::map<std::wstring, std::set<std::wstring>> getLayerVersionUsage() const override { return usage; }
    // Leaves the holder as it is; no test here looks at template sizes.
    void getTemplateSizes(dtpKARNDocDataHolder&) const override {}
    // Gives back the static list as it stands, so plan states set by a test survive a refresh.
    std::vector<dtpPagePlanState> refreshPagePlanState() override { return sPagePlanStates; }
    dtpIntPath getTreeFirstSelection() const override { return dtpIntPath(); }

    bool open = true;
    bool copyEditing = false;
    dtpKARNDocDataHolder data;
    std::map<dtpPageItemIDData, dtpKARNPageItemDataHolder> items;
    std::map<int, std::wstring> plans;
    // From layer name to the IDs of the versions used on it. An empty ID stands for content
    // without a version.
    std::map<std::wstring, std::set<std::wstring>> usage;
    std::vector<DataChoice> listed;
    // -1 means that no entry has been selected, which the test without a document relies on.
    int selected = -1;
    std::string shown;  // the path the structure tree was told to show, ids joined by "/"
};

class SaveSupport : public ::testing::Test {
protected:
    // The save data is static and outlives each support object. It is reset on both sides of a
    // test, so neither an earlier test nor a later one sees it.
    SaveSupport() { dtpSaveDocToDBWidgetSupport::resetSaveData(); }
    ~SaveSupport() override { dtpSaveDocToDBWidgetSupport::resetSaveData(); }
    FakeSupport support;
};

TEST_F(SaveSupport, TheKindsAreOfferedInTheirOrderAndOnlyPageDataWhileCopyEditing) {
    support.buildChoiceList();
    EXPECT_EQ(support.listed, (std::vector<Holder::DataChoice>{Holder::PRODUCT_TEMPLATE, Holder::PAGE_DATA,
                                                               Holder::DOCUMENT_AND_PAGE_DATA, Holder::PUBLICATION_TEMPLATE,
                                                               Holder::PAGE_TEMPLATE, Holder::PRICE_TEMPLATE}));
    // Indexes follow the order listed above: 0 is the product template, 3 the publication template
    // and 5 the last, so 6 is the first index outside.
    EXPECT_EQ(support.getDataChoice(3), Holder::PUBLICATION_TEMPLATE);
    EXPECT_EQ(support.getDataChoice(6), Holder::NO_DATA) << "past the list";
    support.copyEditing = true;
    // The list is built a second time on the same support. Had the six old entries not been
    // cleared, they would still stand before the single new one.
    support.buildChoiceList();
    EXPECT_EQ(support.listed, (std::vector<Holder::DataChoice>{Holder::PAGE_DATA}));
}

// One document and the kind preselected for it.
struct Preselection {
    const char* name;
    // The kind stored in the document, kept as a number because the log message quotes it as one.
    // With 0 the choice passes on to the layers and frames.
    int dataLevel;
    bool layerUsesVersion;
    bool templateFrame;
    bool copyEditing;
    Holder::DataChoice expected;
    // Whether the log must name the stored kind as not found. The test checks both directions, so
    // a needless message fails as well.
    bool notFound;
};

// Adds the parameter to SaveSupport, so the static save data is reset around each row.
class Preselections : public SaveSupport, public ::testing::WithParamInterface<Preselection> {};

TEST_P(Preselections, TheFirstRuleThatAppliesChooses) {
    const Preselection& row = GetParam();
    support.copyEditing = row.copyEditing;
    support.data.dataLevel = static_cast<Holder::DataChoice>(row.dataLevel);
    // This layer is present in each row and has just an empty version ID. It must not count as
    // using a version, or the row "Nothing" would choose page data.
    support.usage[L"Layer 1"] = {L""};
    if (row.layerUsesVersion) support.usage[L"Prices"] = {L"V-BASE"};
    dtpKARNPageItemDataHolder frame;
    if (row.templateFrame) frame.frameType = dtpKARNPageItemDataHolder::FURNITURE;
    // The frame is stored in each row, template or not, so it is the frame type and not the
    // presence of a frame that decides.
    support.items[dtpPageItemIDData()] = frame;
    const std::string logged = loggedWhile([&] { support.setDataChoiceSelection(); });
    EXPECT_EQ(support.getDataChoice(), row.expected);
    const std::string notFound = "DataChoice not found " + std::to_string(row.dataLevel);
    EXPECT_EQ(logged.find(notFound) != std::string::npos, row.notFound) << logged;
}

// Rows leave later rules able to apply, which shows the order. DocumentData also has a used
// version and a template frame, yet its stored 6 wins; LayerUsesAVersion also has the frame, and
// the version wins. In CopyEditingTemplate the stored 1 is a real kind, but the list holds page
// data alone, so the first entry is taken. The names become part of the test names and must be
// unique and free of spaces.
INSTANTIATE_TEST_SUITE_P(
    Rules, Preselections,
    ::testing::Values(Preselection{"DocumentData", 6, true, true, false, Holder::PUBLICATION_TEMPLATE, false},
                      Preselection{"LayerUsesAVersion", 0, true, true, false, Holder::PAGE_DATA, false},
                      Preselection{"TemplateFrame", 0, false, true, false, Holder::PAGE_TEMPLATE, false},
                      Preselection{"Nothing", 0, false, false, false, Holder::DOCUMENT_AND_PAGE_DATA, false},
                      // Never offered: the first entry instead.
                      Preselection{"ChoiceFive", 5, false, false, false, Holder::PRODUCT_TEMPLATE, true},
                      Preselection{"CopyEditingTemplate", 1, false, false, true, Holder::PAGE_DATA, true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SaveSupport, NoDocumentListsAndSelectsNothing) {
    support.open = false;
    support.setDataChoiceSelection();
    EXPECT_TRUE(support.listed.empty());
    // Still the starting value, so selectDataChoice was not called with a valid index.
    EXPECT_EQ(support.selected, -1);
}

// What the dialog shows for each kind of save, with and without plan states to look at.
TEST_F(SaveSupport, EachKindShowsItsGroups) {
    support.buildChoiceList();
    struct Row {
        Holder::DataChoice choice;
        bool templateSizes, closeAndDelete, planStates;
    };
    dtpPagePlanState bad;
    bad.planID = L"PP-1";
    bad.state = dtpPagePlanState::PlanBad;
    // One state that has a plan ID and is not in order: enough to show the plan states for the two
    // kinds that include page data.
    dtpSaveDocToDBWidgetSupport::sPagePlanStates = {bad};
    // The list is the same for all rows, so differences between them come from the kind of save
    // alone.
    for (const Row& row : {Row{Holder::PRODUCT_TEMPLATE, true, true, false}, Row{Holder::PAGE_DATA, false, false, true},
                           Row{Holder::DOCUMENT_AND_PAGE_DATA, false, true, true},
                           Row{Holder::PAGE_TEMPLATE, false, true, false},
                           Row{Holder::PUBLICATION_TEMPLATE, false, true, false},
                           Row{Holder::PRICE_TEMPLATE, false, false, false}}) {
        // Looks up the drop-down index of the row's kind, because the support learns the kind
        // through the selected index.
        for (int index = 0; index < static_cast<int>(support.listed.size()); ++index)
            if (support.listed[static_cast<std::size_t>(index)] == row.choice) support.selected = index;
        bool sizes = false, close = false, plans = false;
        support.getEntryStateFromDataChoice(sizes, close, plans);
        EXPECT_EQ(sizes, row.templateSizes) << row.choice;
        EXPECT_EQ(close, row.closeAndDelete) << row.choice;
        EXPECT_EQ(plans, row.planStates) << row.choice;
    }
    // Plans all in order show no plan states; nor do states without a planned page.
    support.selected = 1;
    // Copied from bad, so it keeps the plan ID PP-1 and differs in its state alone.
    dtpPagePlanState ok = bad;
    ok.state = dtpPagePlanState::PlanOK;
    // The opposite half: not in order, but with no plan ID.
    dtpPagePlanState unplanned;
    unplanned.state = dtpPagePlanState::PlanBad;
    for (const std::vector<dtpPagePlanState>& states :
         {std::vector<dtpPagePlanState>{ok}, std::vector<dtpPagePlanState>{unplanned}, std::vector<dtpPagePlanState>{}}) {
        dtpSaveDocToDBWidgetSupport::sPagePlanStates = states;
        // The flags start as true, so the false expected for plans must have been written by the
        // call and cannot be left over from the start.
        bool sizes = true, close = true, plans = true;
        support.getEntryStateFromDataChoice(sizes, close, plans);
        EXPECT_FALSE(plans);
    }
    // Showing the plan states takes a plan ID and a state not in order, but both need not be on
    // the same entry. Neither of these two meets both conditions alone, yet together they do.
    dtpSaveDocToDBWidgetSupport::sPagePlanStates = {ok, unplanned};
    bool sizes = false, close = false, plans = false;
    support.getEntryStateFromDataChoice(sizes, close, plans);
    EXPECT_TRUE(plans) << "a planned page on one state, a state not in order on another";
}

TEST_F(SaveSupport, OnlyAConfirmationSetsTheSaveAndAResetForgetsAll) {
    EXPECT_FALSE(dtpSaveDocToDBWidgetSupport::sDoSave);
    const dtpKARNObjectRef parent(L"SEC-FOOT", L"Section");
    // Stores the choice, the parent and the close flag and raises sDoSave in one call, as a
    // confirmed dialog would.
    dtpSaveDocToDBWidgetSupport::setSaveData(Holder::PAGE_DATA, parent, true);
    EXPECT_TRUE(dtpSaveDocToDBWidgetSupport::sDoSave);
    EXPECT_EQ(dtpSaveDocToDBWidgetSupport::sDataChoice, Holder::PAGE_DATA);
    EXPECT_EQ(dtpSaveDocToDBWidgetSupport::sParentRef, parent);
    EXPECT_TRUE(dtpSaveDocToDBWidgetSupport::sCloseAndDelete);
    // These two are no arguments of setSaveData, so they are filled by hand. Otherwise the checks
    // after the reset would pass without it having done anything.
    dtpSaveDocToDBWidgetSupport::sDocDataHolder.dataLevel = Holder::PAGE_TEMPLATE;
    dtpSaveDocToDBWidgetSupport::sPagePlanStates.resize(2);
    dtpSaveDocToDBWidgetSupport::resetSaveData();
    EXPECT_FALSE(dtpSaveDocToDBWidgetSupport::sDoSave);
    EXPECT_EQ(dtpSaveDocToDBWidgetSupport::sDataChoice, Holder::NO_DATA);
    EXPECT_TRUE(dtpSaveDocToDBWidgetSupport::sParentRef.empty());
    EXPECT_FALSE(dtpSaveDocToDBWidgetSupport::sCloseAndDelete);
    EXPECT_EQ(dtpSaveDocToDBWidgetSupport::sDocDataHolder, Holder());
    EXPECT_TRUE(dtpSaveDocToDBWidgetSupport::sPagePlanStates.empty());
}

TEST_F(SaveSupport, NoLayerUsageIsAlwaysTheSamePublication) {
    // No layer is used, so there is nothing to differ. The path need not exist in the tree, and
    // this fixture connects to no server.
    EXPECT_TRUE(support.samePublication(dtpIntPath(std::vector<std::int32_t>{0, 1})));
}

// karn-sim with a version of last year's catalogue besides this year's, so that a document's
// layers can use versions of two publications.
std::unique_ptr<karnsim::Server> serverWithLastYearsVersion() {
    karnsim::CatalogueLoad load = karnsim::loadCatalogue(KARN_SIM_SAMPLE_CATALOGUE);
    EXPECT_TRUE(load.ok());
    karnsim::Version lastYear;
    lastYear.id = "V-2023";
    lastYear.name = "Catalogue 2023";
    lastYear.contextID = "EN";
    // Ties the version to last year's publication. V-EUR and V-GBP belong to PUB-2024, so a layer
    // with V-2023 brings in a second publication.
    lastYear.publication = "PUB-2023";
    load.catalogue.versions.push_back(lastYear);
    std::string error;
    // The catalogue is moved into the server, so load must not be used for it afterwards.
    std::unique_ptr<karnsim::Server> server = karnsim::Server::start(std::move(load.catalogue), {}, error);
    // A function that returns a value cannot use gtest's ASSERT, so a failed start is reported
    // here and a null pointer returned. Tests must check the pointer before they use it.
    EXPECT_TRUE(server) << error;
    return server;
}

// One document and the object the structure tree shows as the parent to save below.
struct ParentCase {
    const char* name;
    const wchar_t* parent;  // named in the document data, a classification
    // From page number to plan ID; an empty ID is a page without a plan.
    std::map<int, std::wstring> plans;
    std::map<std::wstring, std::set<std::wstring>> usage;
    const char* shown;  // empty: the tree is left as it was
};

// gtest finds this by the type's namespace and prints the row by name. Without it, a failing case
// would be shown as raw bytes.
void PrintTo(const ParentCase& row, std::ostream* out) { *out << row.name; }

// Both plug-ins over karn-sim with last year's version besides this year's.
class ServerSupport : public uitest::UIPlugInFixture {
protected:
    // The members are ready before this body runs, so the server is already up. The login is left
    // to the tests, which can stop with ASSERT if the server did not start.
    ServerSupport() {
        dtpSaveDocToDBWidgetSupport::resetSaveData();
        forgetServer();
        dtpKARNAppDataHolder preferences(dtpKARNUtils::getKARNAppDataHolder(false));
        preferences.version = L"V-BASE";
        preferences.displayContext = L"";
        dtpKARNUtils::setKARNAppDataHolder(preferences);
    }
    ~ServerSupport() override {
        // The body runs before the server member goes, so the caches filled from it are emptied
        // while it still exists.
        forgetServer();
        dtpSaveDocToDBWidgetSupport::resetSaveData();
    }
    // Empties what the process-wide interfaces keep from a login: prefetched objects, the user,
    // cached answers and settings. Each test starts a server of its own, and answers kept from
    // another one could otherwise be taken for its answers.
    static void forgetServer() {
        dtpObjectRetrievalInterface::it()->clearPrefetchCache(false);
        dtpDBInterface::it()->userDetail.reset();
        dtpDBInterface::it()->clearCache();
        dtpAuthenticateInterface::it()->settingsFromLogin = false;
        dtpAuthenticateInterface::it()->configCache.clear();
    }

    std::unique_ptr<karnsim::Server> server = serverWithLastYearsVersion();
    FakeSupport support;
};

class ParentPreselections : public ServerSupport, public ::testing::WithParamInterface<ParentCase> {};

TEST_P(ParentPreselections, TheFirstRuleThatAppliesShowsTheParent) {
    const ParentCase& row = GetParam();
    // Must precede the login, which reads the server's address through this pointer.
    ASSERT_TRUE(server);
    ASSERT_TRUE(dtpUIDBFacade::it()->authenticate(dtpKARNStringUtils::fromUTF8(server->url()), L"editor",
                                                  uitest::SampleServer::password(), L"", 0, L"", ""));
    support.data.context = dtpContextID(L"EN");
    support.data.workspace = dtpWorkspaceID(L"Main");
    // An empty text leaves the parent reference unset, so that the plans or the layers get their
    // turn.
    if (*row.parent) support.data.parentObject = dtpKARNObjectRef(row.parent, L"Classification");
    support.plans = row.plans;
    support.usage = row.usage;
    // A marker that tells a tree left alone from one told to show an empty path, which would leave
    // shown empty.
    support.shown = "unchanged";
    support.setStructureSelection();
    EXPECT_EQ(support.shown, *row.shown ? std::string(row.shown) : std::string("unchanged"));
}

// Rows again carry sources for the later rules. In APlannedPagesParent the layer points to
// PUB-2023, so the expected PUB-2024/SEC-FOOT can come from the plan PG-1 alone. V-EUR and V-GBP
// share one publication, which is shown, and the empty ID beside V-EUR does not count. With V-EUR
// and V-2023 the layers disagree, so nothing is shown.
INSTANTIATE_TEST_SUITE_P(
    Rules, ParentPreselections,
    ::testing::Values(
        // The document's own parent wins over its plans and its layers.
        ParentCase{"ParentInTheDocumentData", L"CL-FOOT", {{1, L"PG-1"}}, {{L"Old", {L"V-2023"}}}, "CL-ROOT/CL-FOOT"},
        // A page without a plan is passed over; the planned page's section is the parent.
        ParentCase{"APlannedPagesParent",
                   L"",
                   {{1, L""}, {2, L"PG-1"}},
                   {{L"Old", {L"V-2023"}}},
                   "GRP-CATALOGUES/PUB-2024/SEC-FOOT"},
        ParentCase{"OnePublicationFromTheLayers",
                   L"",
                   {{1, L""}},
                   {{L"EUR", {L"V-EUR", L""}}, {L"GBP", {L"V-GBP"}}},
                   "GRP-CATALOGUES/PUB-2024"},
        ParentCase{"TwoPublications", L"", {}, {{L"EUR", {L"V-EUR"}}, {L"Old", {L"V-2023"}}}, ""}),
    [](const auto& info) { return std::string(info.param.name); });

// The parent chosen in the structure tree against the versions used on the layers: the
// question is due only where a publication lies above the parent and does not own them all.
struct MismatchCase {
    const char* name;
    std::vector<std::int32_t> parent;  // in the tree: PUB-2024 / SEC-FOOT, and CL-FOOT beside it
    std::map<std::wstring, std::set<std::wstring>> usage;
    // The expected answer of samePublication: true means that no question is needed, false that
    // the layers use a version foreign to the parent's publication.
    bool same;
};

void PrintTo(const MismatchCase& row, std::ostream* out) { *out << row.name; }

class PublicationMismatch : public ServerSupport, public ::testing::WithParamInterface<MismatchCase> {
protected:
    PublicationMismatch() { fillTree(); }
    // The tree model is process-wide and the base fixture's own cleanup here does not touch it, so
    // its nodes are removed by hand.
    ~PublicationMismatch() override { dtpTreeModel::it()->nodes.clear(); }
    static void fillTree() {
        std::map<dtpIntPath, dtpNodeValue>& nodes = dtpTreeModel::it()->nodes;
        nodes.clear();
        // The last argument is the child count, and it matches the nodes set below: two under the
        // root, one under the publication and none under the others.
        nodes[dtpIntPath()] = dtpNodeValue(dtpKARNObjectRef(L"CL-ROOT", L"Classification"), L"Root", L"", 2);
        nodes[dtpIntPath(std::vector<std::int32_t>{0})] =
            dtpNodeValue(dtpKARNObjectRef::Factory::createPublication(L"PUB-2024"), L"Catalogue 2024", L"", 1);
        nodes[dtpIntPath(std::vector<std::int32_t>{0, 0})] =
            dtpNodeValue(dtpKARNObjectRef::Factory::createPublicationSection(L"SEC-FOOT"), L"Footwear", L"", 0);
        // Stands beside the publication, so the way up from it to the root meets classifications
        // and no publication.
        nodes[dtpIntPath(std::vector<std::int32_t>{1})] =
            dtpNodeValue(dtpKARNObjectRef(L"CL-FOOT", L"Classification"), L"Footwear", L"", 0);
    }
};

TEST_P(PublicationMismatch, IsAskedOnlyWhenThePublicationAboveTheParentLacksALayersVersion) {
    const MismatchCase& row = GetParam();
    ASSERT_TRUE(server);
    ASSERT_TRUE(dtpUIDBFacade::it()->authenticate(dtpKARNStringUtils::fromUTF8(server->url()), L"editor",
                                                  uitest::SampleServer::password(), L"", 0, L"", ""));
    // Filled again after the login, so the tree holds exactly these nodes whatever the login did
    // to the model.
    fillTree();
    support.usage = row.usage;
    EXPECT_EQ(support.samePublication(dtpIntPath(row.parent)), row.same);
}

// For {0, 0} the publication is found one step up, at {0}; V-EUR and V-GBP are both its own, so
// the answer is true. In OneLayerOfAnotherPublication the parent is the publication itself, and
// the single foreign V-2023 is enough for false although V-EUR fits. The classification at {1}
// gives true with the same V-2023, since there is nothing to compare it with.
INSTANTIATE_TEST_SUITE_P(
    Parents, PublicationMismatch,
    ::testing::Values(
        MismatchCase{"SectionOfTheLayersPublication", {0, 0}, {{L"EUR", {L"V-EUR"}}, {L"GBP", {L"V-GBP"}}}, true},
        MismatchCase{"SectionOfAnotherPublication", {0, 0}, {{L"Old", {L"V-2023"}}}, false},
        MismatchCase{"OneLayerOfAnotherPublication", {0}, {{L"EUR", {L"V-EUR"}}, {L"Old", {L"V-2023"}}}, false},
        // A classification has no publication whose versions could differ.
        MismatchCase{"ClassificationWithoutPublicationAbove", {1}, {{L"Old", {L"V-2023"}}}, true}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace dtpsavedoctodbwidgetsupporttest
