// "Remount selected cells" of the publication view while karn-sim refuses every call: the page
// keeps every item on every layer, nothing is left to undo that was not there before, and the
// user reads of the failure in words. Both plug-ins loaded, PG-1 made into a document of its own.
// Then "Create Document from Plan" and "Remount selected cells" with one call failed once, the
// first above all, which the action asks again: one that goes through in full tells no error.

#include "generic/dtpDocument.h"
#include "generic/dtpKARNAppDataHolder.h"
#include "generic/dtpKARNPlaceDataHolder.h"
#include "generic/dtpKARNStringUtils.h"
#include "generic/dtpKARNUtils.h"
#include "generic/dtpPageFactory.h"
#include "generic/dtpPageItem.h"
#include "generic/dtpPageItemFilter.h"
#include "generic/dtpPageItemIDData.h"
#include "generic/dtpPageItemIterator.h"
#include "generic/dtpProcessReset.h"
#include "generic/dtpCachedDoc.h"
#include "generic/dbInterface/dtpDBInterface.h"
#include "generic/dbInterface/dtpObjectRetrievalInterface.h"
#include "generic/ui/dtpKARNPlannedPageData.h"
#include "generic/ui/dtpUIDBFacade.h"
#include "host/cmd/CommandProcessor.h"
#include "host/core/InterfacePtr.h"
#include "host/db/Database.h"
#include "host/doc/testsupport/PageDump.h"
#include "host/doc/testsupport/TextBuilder.h"
#include "host/doc/testsupport/TextSession.h"
#include "host/script/ScriptClasses.h"
#include "host/session/Application.h"
#include "host/session/Session.h"
#include "host/ui/IControlData.h"
#include "host/ui/IControlView.h"
#include "host/ui/ITreeView.h"
#include "host/ui/UIClasses.h"
#include "host/ui/UserDriver.h"
#include "indesign/logicCode/IinKARNLogicDocCmd.h"
#include "indesign/logicCode/inKARNDocumentHelper.h"
#include "indesign/uiCode/IinKARNPlannedPageData.h"
#include "indesign/uiCode/inKARNPublicationViewActionIDs.h"
#include "indesign/uiCode/inKARNPublicationViewIDs.h"
#include "tests/generic/LoggedOutput.h"
#include "tests/indesign/uiCode/ServerFaultKinds.h"
#include "tests/indesign/uiCode/UIPlugInFixture.h"
#include "tests/indesign/uiCode/UndoHistory.h"
#include "tools/karn-sim/ServerState.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace inkarnpublicationviewremountfaulttest {
namespace {

using uitest::SampleServer;

constexpr WidgetID kTree = kinKARNPublicationTreeWidgetID;

// One session of the user's: both plug-ins loaded, karn-sim serving the sample catalogue and the
// publication view shown.
class PlanDesk {
public:
    PlanDesk() {
        dtpLog::resetInstance();
        RegisterUIClasses(session().GetObjectModel());
        RegisterScriptClasses(session().GetObjectModel());
        EXPECT_TRUE(session().LoadPlugIn("inKARNLogic", &registerInKARNLogic));
        EXPECT_TRUE(session().LoadPlugIn("inKARNUI", &registerInKARNUI)) << session().GetLoadFault();
        dtpProcessReset::runAll();
        std::filesystem::create_directories(std::filesystem::path(env.GetFolder()) / "Documents");
        dtpKARNAppDataHolder preferences(dtpKARNUtils::getKARNAppDataHolder(false));
        preferences.version = L"V-BASE";
        preferences.displayContext.clear();
        preferences.showIdAfterName = false;
        preferences.cacheSize = 0;
        dtpKARNUtils::setKARNAppDataHolder(preferences);
        panel.reset(ui().QueryPanel(kinKARNPublicationViewResourceID));
        ui().ShowPanel(kinKARNPublicationViewResourceID);
    }
    ~PlanDesk() {
        sample.server->faults().clear();
        ui().SetFrontView(nullptr);
        panel.reset();
        dtpCachedDoc::shutdownCache();
        dtpProcessReset::runAll();
        session().Shutdown();
        dtpLog::resetInstance();
    }

    Session& session() { return env.GetSession(); }
    UIState& ui() { return *UIState::Current(); }
    const std::vector<AlertRecord>& alerts() { return session().GetUserInteraction().GetAlerts(); }

    int32_t row(const std::string& words) {
        InterfacePtr<ITreeViewMgr> mgr(InterfacePtr<IControlView>(panel->FindWidget(kTree, 9999)), IID_ITREEVIEWMGR);
        for (int32_t n = 0; mgr && n < mgr->GetRowCount(); ++n) {
            InterfacePtr<IControlView> view(mgr->GetRowWidget(n)->FindWidget(kinKARNPublicationRowTextWidgetID, 9));
            InterfacePtr<ITextControlData> data(view, IID_ITEXTCONTROLDATA);
            if (data && data->GetString().GetPlatformString().find(words) != std::string::npos) return n;
        }
        return -1;
    }
    // The publication view's tree from the server, PG-1's row selected.
    void selectPlan() {
        dtpObjectRetrievalInterface::it()->clearPrefetchCache(false);
        ASSERT_TRUE(UserDriver::ChooseMenuAction(kinKARNPubViewRefreshActionID));
        ASSERT_TRUE(UserDriver::ExpandTreeRow(panel, kTree, row("Trailhead Outdoor 2024")));
        ASSERT_TRUE(UserDriver::ExpandTreeRow(panel, kTree, row("Footwear and clothing")));
        ASSERT_TRUE(UserDriver::SelectTreeRow(panel, kTree, row("1 Footwear")));
    }
    // PG-1 in the two editions rather than in its markets: a plan with cells and no variants.
    void pg1InEditions() {
        ASSERT_TRUE(sample.server->state().catalogue.modify([](karnsim::Catalogue& c) {
            karnsim::PagePlan& plan = *c.findObject("PG-1")->pagePlan;
            plan.useMarkets = false;
            plan.variants.clear();
            plan.versionObjectIDs = {"V-BASE", "V-UK"};
            for (karnsim::PageCell& cell : plan.cells) {
                for (karnsim::CellMount& mount : cell.mounts) {
                    std::vector<std::string> editions;
                    for (const std::string& market : mount.filterVersionObjectIDs) {
                        if (market == "V-EUR") editions.push_back("V-BASE");
                        if (market == "V-GBP") editions.push_back("V-UK");
                    }
                    mount.filterVersionObjectIDs = editions;
                }
            }
        }));
    }
    // The cells of the plan that have items on the page, selected in the planned page's view.
    std::set<std::wstring> selectCellsOnThePage(const UIDRef& document) {
        std::set<std::wstring> onPage;
        InterfacePtr<IinKARNLogicDocCmd> docCmd(document, IID_IINKARNLOGICDOCCMD);
        for (const auto& [cell, mounted] : docCmd->getMountedCells())
            if (!cell.cellID.empty() && !mounted.items.empty()) onPage.insert(cell.cellID);
        InterfacePtr<IControlView> view(panel->FindWidget(kinKARNPlannedPageViewWidgetID, 9999));
        InterfacePtr<IinKARNPlannedPageData> data(view, IID_IINKARNPLANNEDPAGEDATA);
        dtpKARNPlannedPageData* model = data ? data->getPlannedPageData() : nullptr;
        std::set<std::wstring> selected;
        for (int n = 0; model && n < model->getCellCount(); ++n) {
            const bool wanted = onPage.contains(model->getCellInfo(n).cellID);
            if (model->getCellSelected(n) != wanted) model->toggleCellSelected(n);
            if (wanted) selected.insert(model->getCellInfo(n).cellID);
        }
        return selected;
    }

    // Each item the logic plug-in finds mounted from a plan cell: the cell's ID and the item's
    // identity, so that an item mounted anew in place of another shows.
    static std::vector<std::pair<std::wstring, std::wstring>> cellItems(const UIDRef& document) {
        std::vector<std::pair<std::wstring, std::wstring>> items;
        InterfacePtr<IinKARNLogicDocCmd> docCmd(document, IID_IINKARNLOGICDOCCMD);
        for (const auto& [cell, mounted] : docCmd->getMountedCells())
            if (!cell.cellID.empty())
                for (const dtpPageItemIDData& item : mounted.items) items.emplace_back(cell.cellID, item.toString());
        return items;
    }
    // Every item on each layer, by layer: the plan cell its place record names ("no cell" when
    // none) and the version it is bound to.
    static std::map<std::wstring, std::multiset<std::wstring>> layerItems(const UIDRef& on) {
        dtpDocument doc(new inKARNDocumentHelper(on));
        const dtpPageItemFilter filter =
            dtpPageItemFilter::withFlags(true, true, true, false, false, false, true, false, false, false);
        std::map<std::wstring, std::multiset<std::wstring>> found;
        const std::unique_ptr<dtpPageItemIterator> items = dtpPageFactory::createPageItemIterator(filter, &doc);
        while (items && items->hasNext()) {
            const std::unique_ptr<dtpPageItem> item = items->get();
            if (!item) continue;
            const dtpKARNPlaceDataHolder record = item->getPlaceDataHolder();
            const std::wstring cell = record.cell.cellID.empty() ? L"no cell" : record.cell.cellID;
            found[item->getLayerName()].insert(cell + L" " + item->getKARNPageItemData().getMasterVersionObjectID());
        }
        return found;
    }
    static std::string dump(const std::map<std::wstring, std::multiset<std::wstring>>& layers) {
        std::string out;
        for (const auto& [layer, items] : layers) {
            out += dtpKARNStringUtils::toUTF8(layer) + ":";
            for (const std::wstring& item : items) out += " " + dtpKARNStringUtils::toUTF8(item) + ",";
            out += "\n";
        }
        return out;
    }
    size_t undoDepth(const UIDRef& on) { return session().GetCommandProcessor().GetUndoDepth(on.GetDataBase()); }

    docfixture::TextSession env;
    SampleServer sample;
    InterfacePtr<IControlView> panel;
};

class PublicationViewRemountFault : public ::testing::Test, public PlanDesk {};

}  // namespace

TEST_F(PublicationViewRemountFault, EveryCallRefusedLeavesEveryLayersItemsAndTheUndoHistoryAndSaysSoInWords) {
    ASSERT_TRUE(panel);
    pg1InEditions();
    ASSERT_TRUE(dtpUIDBFacade::it()->authenticate(sample.url(), L"editor", SampleServer::password(), L"", 0, L"", ""));
    selectPlan();
    ASSERT_TRUE(UserDriver::ChooseMenuAction(kinKARNCreateDocFromPlanActionID));
    Database* made = session().GetApplication().GetFrontDocument();
    ASSERT_NE(made, nullptr);
    const UIDRef document(made, made->GetRootUID());
    selectPlan();
    const std::set<std::wstring> cells = selectCellsOnThePage(document);
    ASSERT_GE(cells.size(), 2u);
    // A step the user undid before: the failed remount leaves it to redo.
    ASSERT_TRUE(uitest::leaveAStepToRedo(made));
    const std::string redo = uitest::redoOffered(made);

    const auto before = layerItems(document);
    ASSERT_FALSE(before.empty());
    const auto mounted = cellItems(document);
    const size_t undo = undoDepth(document);
    const size_t told = alerts().size();
    sample.server->faults().add(karnsim::FaultTarget{}, karnsim::Fault::httpStatus(500));
    const size_t requests = sample.server->requests().size();
    loggedWhile([&] { EXPECT_TRUE(UserDriver::ChooseMenuAction(kinKARNRemountSelectedCellsActionID)); });
    sample.server->faults().clear();

    EXPECT_GT(sample.server->requests().size(), requests) << "the remount asked the server";
    EXPECT_EQ(dump(layerItems(document)), dump(before));
    EXPECT_EQ(cellItems(document), mounted) << "the very items of each cell";
    EXPECT_EQ(undoDepth(document), undo);
    EXPECT_EQ(uitest::redoOffered(made), redo);
    ASSERT_EQ(alerts().size(), told + 1) << "the failure is told once";
    for (size_t n = told; n < alerts().size(); ++n) {
        const std::string& message = alerts()[n].message;
        EXPECT_EQ(message.find("0x"), std::string::npos) << "a key where words belong: " << message;
        EXPECT_NE(message.find_first_of("abcdefghijklmnopqrstuvwxyz"), std::string::npos) << message;
        EXPECT_NE(message.find("could not be remounted"), std::string::npos) << "names the step: " << message;
    }
}

namespace {

// An action of the publication view that makes its first server call with the clients' caches
// empty, as they are after a login or after an action the log recorded: the plan read once more
// for the record (a fresh log records every message), or the versions' mapping.
struct PlanRoad {
    const char* name;
    // What the user did before, on a server that answered: PG-1's row selected at the end.
    std::function<void(PlanDesk&)> prepare;
    ActionID action;
    // The operation of the action's first call.
    const char* firstCall;
    // Whether the action asks its first call again when it fails once; one that does not tells
    // the failure and changes nothing.
    bool asksItsFirstCallAgain = true;
};

void PrintTo(const PlanRoad& road, std::ostream* out) { *out << road.name; }

void loggedIn(PlanDesk& desk) {
    desk.pg1InEditions();
    ASSERT_TRUE(dtpUIDBFacade::it()->authenticate(desk.sample.url(), L"editor", SampleServer::password(), L"", 0,
                                                  L"", ""));
    desk.selectPlan();
}

// The user logged in, made a document from PG-1 and selected PG-1's row again: that document.
Database* documentMadeFromThePlan(PlanDesk& desk) {
    loggedIn(desk);
    if (::testing::Test::HasFatalFailure()) return nullptr;
    EXPECT_TRUE(UserDriver::ChooseMenuAction(kinKARNCreateDocFromPlanActionID));
    Database* made = desk.session().GetApplication().GetFrontDocument();
    EXPECT_NE(made, nullptr);
    if (made != nullptr) desk.selectPlan();
    return made;
}

const PlanRoad kPlanRoads[] = {
    {"CreatingADocumentFromThePlan", loggedIn, kinKARNCreateDocFromPlanActionID, "getObjectList"},
    {"RemountingSelectedCells",
     [](PlanDesk& desk) {
         Database* made = documentMadeFromThePlan(desk);
         if (made == nullptr || ::testing::Test::HasFatalFailure()) return;
         ASSERT_GE(desk.selectCellsOnThePage(UIDRef(made, made->GetRootUID())).size(), 2u);
         ASSERT_TRUE(uitest::leaveAStepToRedo(made));
     },
     kinKARNRemountSelectedCellsActionID, "getMapping"},
    // PG-1 mounted again onto its page of the document made from it, once unmounted from it.
    {"MountingThePlannedPage",
     [](PlanDesk& desk) {
         Database* made = documentMadeFromThePlan(desk);
         if (made == nullptr || ::testing::Test::HasFatalFailure()) return;
         ASSERT_TRUE(UserDriver::ChooseMenuAction(kinKARNUnmountPlannedPageActionID));
         ASSERT_TRUE(uitest::leaveAStepToRedo(made));
     },
     kinKARNMountPlannedPageActionID, "getObjectList", false},
};

// What the user has after the action: the documents, the front one's page with the text of its
// frames, and its undo history.
std::string documentsSeen(PlanDesk& desk) {
    Application& application = desk.session().GetApplication();
    Database* front = application.GetFrontDocument();
    if (front == nullptr) return "no document";
    return docfixture::DumpDocument(front, docfixture::WithFrameText()) + "\n" + uitest::undoHistory(front);
}

// The road's action run from its start, the clients' caches emptied by hand unless they are to be
// kept as the preparation left them; the alerts it showed.
std::vector<AlertRecord> runFromItsStart(PlanDesk& desk, const PlanRoad& road,
                                         const std::function<void(karnsim::FaultInjector&)>& fail,
                                         bool coldCaches = true) {
    road.prepare(desk);
    if (::testing::Test::HasFatalFailure()) return {};
    if (coldCaches) {
        dtpDBInterface::it()->notify();
        dtpObjectRetrievalInterface::it()->clearPrefetchCache(false);
    }
    const std::size_t told = desk.alerts().size();
    desk.sample.server->requests().clear();
    fail(desk.sample.server->faults());
    EXPECT_TRUE(UserDriver::ChooseMenuAction(road.action));
    uitest::useLongServerTimeOuts();
    desk.sample.server->faults().clear();
    return std::vector<AlertRecord>(desk.alerts().begin() + static_cast<std::ptrdiff_t>(told), desk.alerts().end());
}

std::string shown(const std::vector<AlertRecord>& alerts) {
    std::string text;
    for (const AlertRecord& alert : alerts) text += alert.message + "\n";
    return text;
}

// What a run of the road without fault leaves: what the user has, and the calls it made.
struct CleanRun {
    std::string seen;
    std::vector<std::string> calls;
};

CleanRun runWithoutFault(const PlanRoad& road, bool coldCaches = true) {
    PlanDesk desk;
    const std::vector<AlertRecord> told = runFromItsStart(desk, road, [](karnsim::FaultInjector&) {}, coldCaches);
    EXPECT_TRUE(told.empty()) << shown(told);
    CleanRun run{documentsSeen(desk), {}};
    for (const karnsim::CapturedRequest& request : desk.sample.server->requests().all())
        run.calls.push_back(request.operation.empty() ? request.path : request.operation);
    return run;
}

// The road with its call failed once in this way: what the user has, and what the user was told.
// The call's operation is checked, and that it was failed.
struct FailedRun {
    std::string seen;
    std::vector<AlertRecord> told;
};

FailedRun runWithACallFailed(const PlanRoad& road, int call, const std::string& operation,
                             const uitest::ServerFaultKind& kind) {
    PlanDesk desk;
    FailedRun run;
    run.told = runFromItsStart(desk, road, [&](karnsim::FaultInjector& faults) {
        faults.add(karnsim::FaultTarget::nthRequest(call), kind.fault, 1);
        uitest::useServerTimeOutsFor(kind);
    });
    if (::testing::Test::HasFatalFailure()) return run;
    run.seen = documentsSeen(desk);
    std::vector<karnsim::CapturedRequest> asked = desk.sample.server->requests().all();
    EXPECT_GE(asked.size(), static_cast<std::size_t>(call));
    if (asked.size() < static_cast<std::size_t>(call)) return run;
    // A held call is let go only now that the client's state is read.
    const std::size_t at = static_cast<std::size_t>(call - 1);
    EXPECT_TRUE(uitest::finishLate(*desk.sample.server, asked[at].sequence));
    asked = desk.sample.server->requests().all();
    EXPECT_EQ(asked[at].operation.empty() ? asked[at].path : asked[at].operation, operation);
    EXPECT_FALSE(asked[at].fault.empty()) << "the call was failed";
    return run;
}

class PlanRoadsUnderFaults : public ::testing::TestWithParam<PlanRoad> {};

// The action asks again what its first call could not bring, and goes through in full: the user
// has what a run without the fault gives, and no error alert tells of what it recovered from.
TEST_P(PlanRoadsUnderFaults, AFirstCallFailedOnceEndsAsARunWithoutTheFaultAndTellsNoError) {
    const PlanRoad& road = GetParam();
    if (!road.asksItsFirstCallAgain) GTEST_SKIP() << "the action tells its first call's failure";
    const CleanRun clean = runWithoutFault(road);
    if (HasFatalFailure()) return;
    ASSERT_FALSE(clean.calls.empty());
    ASSERT_EQ(clean.calls.front(), road.firstCall);
    for (const uitest::ServerFaultKind* kind : uitest::faultKindsForOneCall()) {
        SCOPED_TRACE(kind->name);
        const FailedRun run = runWithACallFailed(road, 1, road.firstCall, *kind);
        if (HasFatalFailure()) return;
        EXPECT_EQ(run.seen, clean.seen) << "done in full, as without the fault";
        EXPECT_EQ(uitest::alertFaults(run.told, 0, true), "") << shown(run.told);
    }
}

// Each call of the action failed once in turn, the representative kinds taking turns along the
// calls (the full table stays bounded): what an action recovered from is taken back only when it
// went through in full. A run that tells no error ends as a run without the fault, and one that
// does not end so tells the user, once. (A value whose read failed and was read again may still
// be told: the action cannot tell it from one that was not read.)
TEST_P(PlanRoadsUnderFaults, EachCallFailedOnceIsToldOnceOrEndsAsARunWithoutTheFault) {
    const PlanRoad& road = GetParam();
    const CleanRun clean = runWithoutFault(road);
    if (HasFatalFailure()) return;
    for (int call = 1; call <= static_cast<int>(clean.calls.size()); ++call) {
        const std::string& operation = clean.calls[static_cast<std::size_t>(call - 1)];
        const uitest::ServerFaultKind& kind =
            uitest::serverFaultKinds()[static_cast<std::size_t>(call) % uitest::kRepresentativeFaultKinds];
        SCOPED_TRACE(std::string(kind.name) + " at call " + std::to_string(call) + ", " + operation);
        const FailedRun run = runWithACallFailed(road, call, operation, kind);
        if (HasFatalFailure()) return;
        const bool whole = run.seen == clean.seen;
        const bool errorTold = std::any_of(run.told.begin(), run.told.end(),
                                           [](const AlertRecord& alert) { return alert.kind == AlertKind::Error; });
        EXPECT_EQ(uitest::alertFaults(run.told, 0, false), "") << shown(run.told);
        if (!whole) EXPECT_TRUE(errorTold) << "the user is told";
    }
}

// The server refuses the first call's operation every time it is asked: the action does not go
// through, leaves the user's documents and their history as they were, and says so once, in
// words.
TEST_P(PlanRoadsUnderFaults, AFailureThatLastsIsToldOnceInWords) {
    const PlanRoad& road = GetParam();
    PlanDesk desk;
    std::string before;
    const std::vector<AlertRecord> told = runFromItsStart(desk, road, [&](karnsim::FaultInjector& faults) {
        before = documentsSeen(desk);
        faults.add(karnsim::FaultTarget::operationNamed(road.firstCall), karnsim::Fault::httpStatus(500));
    });
    if (HasFatalFailure()) return;
    EXPECT_EQ(documentsSeen(desk), before);
    ASSERT_EQ(told.size(), 1u) << shown(told);
    EXPECT_EQ(told.front().kind, AlertKind::Error);
    EXPECT_EQ(told.front().message.find("0x"), std::string::npos) << told.front().message;
    EXPECT_EQ(told.front().message.find("SOAP FAULT"), std::string::npos) << told.front().message;
    EXPECT_EQ(uitest::alertFaults(told, 0, false), "");
}

// Each operation the action asks refused once, then refused every time, with the error status
// and with a connection dropped, the caches cold and warm: a failure is taken back only when its
// own request was asked again and answered. The run ends as one without the fault and tells no
// error, or leaves the user's documents and their history as they were and tells the failure
// once. A remount whose transformations are refused every time leaves no reference text where a
// price belongs.
TEST_P(PlanRoadsUnderFaults, EachOperationRefusedOnceOrEveryTimeEndsAsARunWithoutTheFaultOrIsToldOnce) {
    const PlanRoad& road = GetParam();
    const CleanRun cold = runWithoutFault(road, true);
    if (HasFatalFailure()) return;
    const CleanRun warm = runWithoutFault(road, false);
    if (HasFatalFailure()) return;
    const std::vector<uitest::OperationFault> rows = uitest::operationFaultRows(cold.calls);
    ::testing::Test::RecordProperty("rows", static_cast<int>(rows.size()));
    for (const uitest::OperationFault& row : rows) {
        SCOPED_TRACE(row.name());
        const CleanRun& clean = row.coldCaches ? cold : warm;
        PlanDesk desk;
        std::string before;
        const std::vector<AlertRecord> told = runFromItsStart(
            desk, road,
            [&](karnsim::FaultInjector& faults) {
                before = documentsSeen(desk);
                faults.add(row.target(), row.kind->fault, row.times());
            },
            row.coldCaches);
        if (HasFatalFailure()) return;
        const std::string seen = documentsSeen(desk);
        if (seen == clean.seen) {
            EXPECT_EQ(uitest::alertFaults(told, 0, true), "") << shown(told);
            continue;
        }
        EXPECT_EQ(seen, before) << "neither as without the fault nor as before";
        EXPECT_EQ(seen.find("<KARNREF"), std::string::npos) << "a reference left where its value belongs";
        ASSERT_EQ(told.size(), 1u) << "told once:\n" << shown(told);
        EXPECT_EQ(told.front().kind, AlertKind::Error);
        EXPECT_EQ(uitest::alertFaults(told, 0, false), "") << shown(told);
    }
}

INSTANTIATE_TEST_SUITE_P(Roads, PlanRoadsUnderFaults, ::testing::ValuesIn(kPlanRoads),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace inkarnpublicationviewremountfaulttest
