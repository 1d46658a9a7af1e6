// The interface's roads under a failing server: karn-sim fails one call of a road at a time, at
// each call the road makes, and the run either tells the user and leaves everything as it was
// (the login undone, the panels and the server's store unchanged) or succeeds in full; no
// dialog waits for an answer that never comes. Each call is failed in one way here, the kinds
// taking turns along the calls; KARN_FAULT_TABLE=full fails every call in every way (the
// ctest entries labelled "faults").

#include "generic/dbInterface/dtpDBInterface.h"
#include "generic/dbInterface/dtpObjectRetrievalInterface.h"
#include "generic/dtpKARNAppDataHolder.h"
#include "generic/dtpKARNUtils.h"
#include "generic/dtpProcessReset.h"
#include "generic/ui/dtpUIDBFacade.h"
#include "tools/karn-sim/CatalogueModel.h"
#include "tools/karn-sim/ServerState.h"
#include "host/ui/IControlData.h"
#include "host/ui/IDialog.h"
#include "host/ui/ITreeView.h"
#include "host/ui/UserDriver.h"
#include "host/ui/ViewPicture.h"
#include "indesign/uiCode/dtpUIDBInterface.h"
#include "indesign/uiCode/inKARNPublicationViewIDs.h"
#include "indesign/uiCode/inKARNTaskPanelIDs.h"
#include "indesign/uiCode/inKARNUIIDs.h"
#include "indesign/uiCode/inKARNUIUtils.h"
#include "tests/indesign/uiCode/ServerFaultKinds.h"
#include "tests/indesign/uiCode/UIPlugInFixture.h"

#include <functional>
#include <sstream>
#include <string>
#include <vector>

namespace inkarnuiserverfaulttabletest {
namespace {

using uitest::SampleServer;
using uitest::ServerFaultKind;

constexpr WidgetID kUser{0xa7b16};
constexpr WidgetID kPassword{0xa7b17};
constexpr WidgetID kServer{0xa7b18};
constexpr WidgetID kPublicationTree = kinKARNPublicationTreeWidgetID;
constexpr WidgetID kChooseTree = kinKARNCVTreeWidgetID;
constexpr WidgetID kStructureTree{0xa7b01};

std::string text(IControlView* view) {
    InterfacePtr<ITextControlData> data(view, IID_ITEXTCONTROLDATA);
    return data ? data->GetString().GetPlatformString() : "none";
}

int32_t rowWith(IControlView* tree, const std::string& words) {
    const std::string rows = ViewPicture::TreeSnapshot(tree);
    int32_t row = 0;
    for (std::size_t start = 0; start < rows.size(); ++row) {
        const std::size_t end = rows.find('\n', start);
        if (rows.substr(start, end - start).find(words) != std::string::npos) return row;
        if (end == std::string::npos) break;
        start = end + 1;
    }
    return -1;
}

// What the user sees and what the server holds after a run.
struct Seen {
    bool connected = false;
    std::wstring version;
    std::string versionText;
    std::string publications;
    std::string structure;
    std::size_t alerts = 0;
    std::string lastAlert;
    std::size_t store = 0;
};

class ServerFaultTable : public uitest::UIPlugInFixture {
protected:
    void prepare(const std::wstring& version) {
        dtpProcessReset::runAll();
        storePreferences(version);
        publicationView.reset(ui().QueryPanel(kinKARNPublicationViewResourceID));
        ui().ShowPanel(kinKARNPublicationViewResourceID);
        structurePanel.reset(ui().QueryPanel(kinKARNUIStructurePanelResourceID));
        ui().ShowPanel(kinKARNUIStructurePanelResourceID);
        // The choose-version dialog, when a login opens it, is answered with the base edition;
        // one that offers no version is cancelled.
        ui().SetDialogDriver(kinKARNCVDialogResourceID, [](IDialog& dialog) {
            IControlView* view = dialog.GetDialogView();
            InterfacePtr<IControlView> tree(view->FindWidget(kChooseTree, 9999));
            const int32_t publication = rowWith(tree, "Trailhead Outdoor 2024");
            if (publication >= 0) UserDriver::ExpandTreeRow(view, kChooseTree, publication);
            const int32_t base = rowWith(tree, "Base edition (EUR)");
            if (base >= 0 && UserDriver::SelectTreeRow(view, kChooseTree, base))
                UserDriver::Click(dialog, kOKButtonWidgetID);
            if (dialog.IsOpen()) UserDriver::Click(dialog, kCancelButtonWidgetID);
        });
    }
    void storePreferences(const std::wstring& version) {
        dtpKARNAppDataHolder preferences(dtpKARNUtils::getKARNAppDataHolder(false));
        preferences.version = version;
        preferences.displayContext.clear();
        dtpKARNUtils::setKARNAppDataHolder(preferences);
    }
    // Back to the start of a road: logged out, the panels empty, the preferences as stored.
    void logOut(const std::wstring& version) {
        dtpUIDBInterface::logout();
        DbConnectionChange::it.notify();
        storePreferences(version);
    }
    ~ServerFaultTable() override {
        sample.server->faults().clear();
        sample.server->faults().releaseHeld();
        structurePanel.reset();
        publicationView.reset();
        dtpProcessReset::runAll();
    }

    // The login as a user makes it: the connect dialog, and Cancel when it stays open.
    void logInThroughTheDialog() {
        ui().SetDialogDriver(kinKARNUIConnectDialogResourceID, [this](IDialog& dialog) {
            UserDriver::SetText(dialog, kUser, PMString("editor", false));
            UserDriver::SetText(dialog, kPassword, PMString("karn-demo", false));
            UserDriver::SetText(dialog, kServer, PMString(sample.server->url(), false));
            UserDriver::Click(dialog, kOKButtonWidgetID);
            if (dialog.IsOpen()) UserDriver::Click(dialog, kCancelButtonWidgetID);
        });
        inKARNUIUtils::showDialog(kinKARNUIConnectDialogResourceID, true);
    }

    // The publication view's rows as drawn: the expander when shown, then the text. Read from
    // the row widgets, as the user sees them, without asking the tree for children.
    std::string publicationRows() {
        InterfacePtr<IControlView> tree(publicationView->FindWidget(kPublicationTree, 9999));
        InterfacePtr<ITreeViewMgr> mgr(tree, IID_ITREEVIEWMGR);
        std::string rows;
        for (int32_t row = 0; mgr && row < mgr->GetRowCount(); ++row) {
            IControlView* widget = mgr->GetRowWidget(row);
            InterfacePtr<IControlView> expander(widget->FindWidget(kinKARNPublicationRowExpanderWidgetID, 9));
            InterfacePtr<IControlView> label(widget->FindWidget(kinKARNPublicationRowTextWidgetID, 9));
            rows += std::string(expander && expander->IsVisible() ? "> " : "  ") + text(label) + "\n";
        }
        return rows;
    }
    Seen seen() {
        Seen now;
        now.connected = dtpUIDBInterface::isConnected();
        now.version = dtpUIDBFacade::it()->getCurrentVersion().versionID;
        now.versionText = text(InterfacePtr<IControlView>(
            publicationView->FindWidget(kinKARNPublicationVersionTextWidgetID, 9999)));
        now.publications = publicationRows();
        now.structure =
            ViewPicture::TreeSnapshot(InterfacePtr<IControlView>(structurePanel->FindWidget(kStructureTree, 9999)));
        now.alerts = alerts().size();
        now.lastAlert = alerts().empty() ? std::string() : alerts().back().message;
        return now;
    }
    std::string translated(const std::string& key) {
        std::u16string text;
        if (!session().GetStringTables().Lookup(key, text)) return key;
        return PMString(text, false).GetUTF8String();
    }
    std::string operations() {
        std::string list;
        for (const karnsim::CapturedRequest& request : sample.server->requests().all())
            list += std::to_string(request.sequence) + " " + (request.operation.empty() ? request.path : request.operation) +
                    "\n";
        return list;
    }

    SampleServer sample;
    InterfacePtr<IControlView> publicationView;
    InterfacePtr<IControlView> structurePanel;
};

struct LoginRoad {
    const char* name;
    const wchar_t* storedVersion;
};

const LoginRoad kLoginRoads[] = {
    {"WithAStoredVersion", L"V-BASE"},
    {"ChoosingTheVersion", L""},
};

class LoginUnderFaults : public ServerFaultTable, public ::testing::WithParamInterface<LoginRoad> {};

TEST_P(LoginUnderFaults, EndsLoggedInCompleteOrLoggedOutWithTheStepNamed) {
    ASSERT_TRUE(sample.server);
    prepare(GetParam().storedVersion);
    logInThroughTheDialog();
    const Seen clean = seen();
    ASSERT_TRUE(clean.connected);
    ASSERT_EQ(clean.version, L"V-BASE");
    ASSERT_EQ(clean.alerts, 0u) << clean.lastAlert;
    ASSERT_EQ(clean.publications, "> Trailhead Outdoor 2024\n> Trailhead Outdoor 2023\n");
    ASSERT_NE(clean.structure, "");
    const std::size_t calls = sample.server->requests().size();
    const std::string cleanOperations = operations();
    ASSERT_GT(calls, 2u);

    const std::string undone[] = {translated("0xa7b00kinKARNCDBRestoreVersionFailedKey"),
                                  translated("0xa7b00kinKARNCDBChooseVersionFailedKey"),
                                  translated("0xa7b00kinKARNCDBPanelsFailedKey")};
    // Call 1 is the login itself, which a failing server refuses as a whole.
    for (int call = 2; call <= static_cast<int>(calls); ++call) {
        for (const ServerFaultKind* kind : uitest::faultKindsAt(call)) {
            SCOPED_TRACE(std::string(kind->name) + " at call " + std::to_string(call) + " of\n" + cleanOperations);
            logOut(GetParam().storedVersion);
            uitest::useServerTimeOutsFor(*kind);
            sample.server->requests().clear();
            ui().ClearDialogDriver(kinKARNUIConnectDialogResourceID);
            const std::size_t alertsBefore = alerts().size();
            sample.server->faults().clear();
            sample.server->faults().add(karnsim::FaultTarget::nthRequest(call), kind->fault, 1);
            logInThroughTheDialog();
            uitest::useLongServerTimeOuts();
            const Seen now = seen();
            sample.server->faults().releaseHeld();
            std::string told;
            for (std::size_t a = alertsBefore; a < alerts().size(); ++a) told += alerts()[a].message + "\n";
            SCOPED_TRACE("told:\n" + told + "asked:\n" + operations());
            // Whatever failed is told at most once, in words: no message key, no name from the code.
            EXPECT_LE(now.alerts, alertsBefore + 1);
            // A login that ends connected at its first try went through in full (checked below):
            // nothing to tell. (A failed try is told once; Cancel then logs in again as before.)
            const bool firstTry = sample.server->requests().forOperation("authenticate").size() == 1;
            EXPECT_EQ(uitest::alertFaults(alerts(), alertsBefore, /*completedInFull=*/now.connected && firstTry), "");
            EXPECT_EQ(told.find("0x"), std::string::npos);
            EXPECT_EQ(told.find("::"), std::string::npos);
            if (now.connected) {
                EXPECT_EQ(now.version, L"V-BASE") << "never logged in without a version";
                EXPECT_EQ(now.versionText, clean.versionText);
                EXPECT_EQ(now.publications, clean.publications);
                EXPECT_EQ(now.structure, clean.structure);
            } else {
                EXPECT_EQ(now.version, L"");
                EXPECT_EQ(now.versionText, "");
                EXPECT_EQ(now.publications, "");
                EXPECT_EQ(now.structure, "");
                // One alert: the step that failed, then the server's reason on the lines below.
                ASSERT_EQ(now.alerts, alertsBefore + 1);
                const std::string step = now.lastAlert.substr(0, now.lastAlert.find('\n'));
                const bool named = step == undone[0] || step == undone[1] || step == undone[2] ||
                                   step == translated("0xa7b00kinKARNCDBConnectionFailed");
                EXPECT_TRUE(named) << now.lastAlert;
                EXPECT_NE(now.lastAlert.find('\n'), std::string::npos) << "the reason follows: " << now.lastAlert;
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Roads, LoginUnderFaults, ::testing::ValuesIn(kLoginRoads),
                         [](const auto& info) { return std::string(info.param.name); });

// A road taken by a logged-in user: what the user does, and what the user sees and the server
// holds afterwards.
struct UserRoad {
    const char* name;
    std::function<void(ServerFaultTable&)> run;
    std::function<std::string(ServerFaultTable&)> state;
    // What the user did before, on a server that answered.
    std::function<void(ServerFaultTable&)> setup = {};
    // The road only shows something (it opens groups on its way, which stay open when it
    // fails): a run that fails is told once, and need not leave the view as it was.
    bool onlyShows = false;
};

void PrintTo(const UserRoad& road, std::ostream* out) { *out << road.name; }

std::string taskState(ServerFaultTable& table);

class RoadsUnderFaults : public ServerFaultTable, public ::testing::WithParamInterface<UserRoad> {
public:
    IControlView* structure() { return structurePanel.get(); }
    IControlView* publications() { return publicationView.get(); }
    IControlView* tasks() { return taskPanel.get(); }
    karnsim::Server& server() { return *sample.server; }
    std::string publicationRowsShown() { return publicationRows(); }

protected:
    // The road once on a server that answers, the calls it made left in the server's log: the
    // state before and after it, which differ.
    void runWithoutFault(const UserRoad& road, std::string& before, std::string& after) {
        start(true);
        if (road.setup) road.setup(*this);
        before = road.state(*this);
        sample.server->requests().clear();
        road.run(*this);
        after = road.state(*this);
        ASSERT_NE(after, before) << "the road changes something";
    }

    // A fresh server and login: the road starts where it started before.
    void startAnew(const UserRoad& road, const std::string& before) {
        sample.server->faults().releaseHeld();
        sample.server.reset();
        std::string error;
        sample.server = karnsim::Server::start(KARN_SIM_SAMPLE_CATALOGUE, {}, error);
        ASSERT_TRUE(sample.server) << error;
        logOut(L"V-BASE");
        start(false);
        if (road.setup) road.setup(*this);
        ASSERT_EQ(road.state(*this), before);
    }

    // A login, the task panel shown as well; the first one after the process reset.
    void start(bool first) {
        if (first) prepare(L"V-BASE");
        dtpKARNAppDataHolder preferences(dtpKARNUtils::getKARNAppDataHolder(false));
        preferences.userName = L"editor";
        preferences.taskFilter.clear();
        preferences.showTasksForCurrentPub = false;
        dtpKARNUtils::setKARNAppDataHolder(preferences);
        if (first) {
            taskPanel.reset(ui().QueryPanel(kinKARNTaskPanelResourceID));
            ui().ShowPanel(kinKARNTaskPanelResourceID);
        }
        ui().SetDialogDriver(kinKARNTaskDetailDialogResourceID,
                             [](IDialog& dialog) { UserDriver::Click(dialog, kOKButtonWidgetID); });
        logInThroughTheDialog();
        ASSERT_TRUE(dtpUIDBInterface::isConnected());
    }
    ~RoadsUnderFaults() override { taskPanel.reset(); }

    InterfacePtr<IControlView> taskPanel;
};

int32_t taskRow(ServerFaultTable& table, IControlView* panel, const std::string& words) {
    InterfacePtr<IControlView> tree(panel->FindWidget(kinKARNTaskTreeViewWidgetID, 9999));
    InterfacePtr<ITreeViewMgr> mgr(tree, IID_ITREEVIEWMGR);
    InterfacePtr<ITreeViewHierarchyAdapter> adapter(tree, IID_ITREEVIEWHIERARCHYADAPTER);
    for (int32_t row = 0; mgr && row < mgr->GetRowCount(); ++row)
        if (mgr->GetRowDepth(row) == 1 && !mgr->IsNodeExpanded(mgr->GetRowNode(row)) &&
            adapter->GetNumChildren(mgr->GetRowNode(row)) > 0)
            UserDriver::ExpandTreeRow(panel, kinKARNTaskTreeViewWidgetID, row);
    (void)table;
    return rowWith(tree, words);
}

void chooseTask(RoadsUnderFaults& table, ActionID action, const std::string& words) {
    const int32_t row = taskRow(table, table.tasks(), words);
    if (row >= 0 && UserDriver::SelectTreeRow(table.tasks(), kinKARNTaskTreeViewWidgetID, row))
        UserDriver::ChooseMenuAction(action);
}

const UserRoad kUserRoads[] = {
    {"OpeningTheStructure",
     [](ServerFaultTable& table) {
         auto& road = static_cast<RoadsUnderFaults&>(table);
         InterfacePtr<IControlView> tree(road.structure()->FindWidget(kStructureTree, 9999));
         UserDriver::ClickInTreeRow(road.structure(), kStructureTree, rowWith(tree, "Footwear"), WidgetID(0x61E));
     },
     [](ServerFaultTable& table) {
         auto& road = static_cast<RoadsUnderFaults&>(table);
         return ViewPicture::TreeSnapshot(InterfacePtr<IControlView>(road.structure()->FindWidget(kStructureTree, 9999)));
     }},
    {"OpeningAPublication",
     [](ServerFaultTable& table) {
         auto& road = static_cast<RoadsUnderFaults&>(table);
         InterfacePtr<IControlView> tree(road.publications()->FindWidget(kPublicationTree, 9999));
         UserDriver::ClickInTreeRow(road.publications(), kPublicationTree, rowWith(tree, "Trailhead Outdoor 2024"),
                                    kinKARNPublicationRowExpanderWidgetID);
     },
     [](ServerFaultTable& table) { return static_cast<RoadsUnderFaults&>(table).publicationRowsShown(); }},
    {"AcceptingATask",
     [](ServerFaultTable& table) {
         chooseTask(static_cast<RoadsUnderFaults&>(table), kinKARNTaskAcceptActionID, "Image approval");
     },
     [](ServerFaultTable& table) { return taskState(table); }},
    // The product a task is about shown in the structure: the row selected, and opened.
    {"ShowingATasksProductInTheStructure",
     [](ServerFaultTable& table) {
         chooseTask(static_cast<RoadsUnderFaults&>(table), kinKARNTaskShowInStructureActionID, "Product check");
     },
     [](ServerFaultTable& table) {
         auto& road = static_cast<RoadsUnderFaults&>(table);
         std::istringstream rows(
             ViewPicture::TreeSnapshot(InterfacePtr<IControlView>(road.structure()->FindWidget(kStructureTree, 9999))));
         std::string selected;
         for (std::string row; std::getline(rows, row);)
             if (row.find("* ") != std::string::npos) selected += row + "\n";
         return selected;
     },
     {}, true},
    {"CompletingATask",
     [](ServerFaultTable& table) {
         chooseTask(static_cast<RoadsUnderFaults&>(table), kinKARNTaskCompleteActionID, "Image approval");
     },
     [](ServerFaultTable& table) { return taskState(table); },
     [](ServerFaultTable& table) {
         chooseTask(static_cast<RoadsUnderFaults&>(table), kinKARNTaskAcceptActionID, "Image approval");
     }},
};

std::string taskState(ServerFaultTable& table) {
    auto& road = static_cast<RoadsUnderFaults&>(table);
    const std::string held = road.server().state().catalogue.read([](const karnsim::Catalogue& c) {
        const karnsim::Task* task = c.findTask("TASK-5");
        return task ? task->state + (task->lockedBy ? " by " + *task->lockedBy : "") : std::string("gone");
    });
    // Every group open, and no row chosen: the rows as a list of what the panel holds.
    taskRow(table, road.tasks(), "");
    InterfacePtr<IControlView> tree(road.tasks()->FindWidget(kinKARNTaskTreeViewWidgetID, 9999));
    std::string rows = ViewPicture::TreeSnapshot(tree);
    for (std::size_t at = rows.find("* "); at != std::string::npos; at = rows.find("* ", at)) rows.replace(at, 2, "  ");
    return "server: " + held + "\n" + rows;
}

TEST_P(RoadsUnderFaults, TellTheUserAndChangeNothingOrSucceedInFull) {
    ASSERT_TRUE(sample.server);
    const UserRoad& road = GetParam();
    std::string before;
    std::string after;
    runWithoutFault(road, before, after);
    if (HasFatalFailure()) return;
    ASSERT_TRUE(alerts().empty()) << alerts().back().message;
    const std::size_t calls = sample.server->requests().size();
    const std::string cleanOperations = operations();
    ASSERT_GT(calls, 0u);

    for (int call = 1; call <= static_cast<int>(calls); ++call) {
        for (const ServerFaultKind* kind : uitest::faultKindsAt(call)) {
            SCOPED_TRACE(std::string(kind->name) + " at call " + std::to_string(call) + " of\n" + cleanOperations);
            startAnew(road, before);
            if (HasFatalFailure()) return;
            const std::size_t alertsBefore = alerts().size();
            sample.server->requests().clear();
            sample.server->faults().add(karnsim::FaultTarget::nthRequest(call), kind->fault, 1);
            uitest::useServerTimeOutsFor(*kind);
            road.run(*this);
            uitest::useLongServerTimeOuts();
            sample.server->faults().clear();
            // Read before a held call is let go: what the client left, not what the server does
            // with a call nobody waits for any more (a task it would lock or complete after all).
            const std::string now = road.state(*this);
            sample.server->faults().releaseHeld();
            std::string told;
            for (std::size_t a = alertsBefore; a < alerts().size(); ++a) told += alerts()[a].message + "\n";
            SCOPED_TRACE("told:\n" + told + "asked:\n" + operations());
            EXPECT_EQ(uitest::alertFaults(alerts(), alertsBefore, /*completedInFull=*/now == after), "");
            if (now == after) continue;
            if (!road.onlyShows) EXPECT_EQ(now, before) << "neither unchanged nor done in full, as:\n" << after;
            EXPECT_GT(alerts().size(), alertsBefore) << "the user is told";
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Roads, RoadsUnderFaults, ::testing::ValuesIn(kUserRoads),
                         [](const auto& info) { return std::string(info.param.name); });

// The task panel's roads with each operation they ask refused once, then refused every time, with
// the error status and with a connection dropped, the clients' caches emptied by hand before the
// run and as the login left them: a failure is taken back only when its own request was asked
// again and answered. The run ends as one without the fault and tells no error, or leaves the
// panel and the server's task as they were and tells the failure once. (A write whose connection
// dropped may have been carried out: that is the lost answers' table below.)
class TaskRoadsUnderFaults : public RoadsUnderFaults {
protected:
    // The road from where it starts, on a fresh server, the fault added just before it: what the
    // user has after it and was told, and the calls it made.
    struct Run {
        std::string seen;
        std::vector<AlertRecord> told;
        std::vector<std::string> asked;
    };
    Run runFromItsStart(const UserRoad& road, const std::string& before, bool coldCaches,
                        const std::function<void(karnsim::FaultInjector&)>& fail) {
        Run run;
        startAnew(road, before);
        if (HasFatalFailure()) return run;
        if (coldCaches) {
            dtpDBInterface::it()->notify();
            dtpObjectRetrievalInterface::it()->clearPrefetchCache(false);
        }
        const std::size_t alertsBefore = alerts().size();
        sample.server->requests().clear();
        fail(sample.server->faults());
        road.run(*this);
        sample.server->faults().clear();
        run.seen = road.state(*this);
        run.told.assign(alerts().begin() + static_cast<std::ptrdiff_t>(alertsBefore), alerts().end());
        for (const karnsim::CapturedRequest& request : sample.server->requests().all())
            run.asked.push_back(request.operation.empty() ? request.path : request.operation);
        return run;
    }
};

bool writes(const std::string& operation);

std::string shown(const std::vector<AlertRecord>& alerts) {
    std::string text;
    for (const AlertRecord& alert : alerts) text += alert.message + "\n";
    return text;
}

TEST_P(TaskRoadsUnderFaults, EachOperationRefusedOnceOrEveryTimeEndsAsARunWithoutTheFaultOrIsToldOnce) {
    ASSERT_TRUE(sample.server);
    const UserRoad& road = GetParam();
    std::string before;
    std::string after;
    runWithoutFault(road, before, after);
    if (HasFatalFailure()) return;
    const auto noFault = [](karnsim::FaultInjector&) {};
    const Run cold = runFromItsStart(road, before, true, noFault);
    if (HasFatalFailure()) return;
    const Run warm = runFromItsStart(road, before, false, noFault);
    if (HasFatalFailure()) return;
    for (const Run* clean : {&cold, &warm}) {
        EXPECT_EQ(clean->seen, after);
        EXPECT_TRUE(clean->told.empty()) << shown(clean->told);
    }
    const std::vector<uitest::OperationFault> rows = uitest::operationFaultRows(cold.asked);
    ::testing::Test::RecordProperty("rows", static_cast<int>(rows.size()));
    for (const uitest::OperationFault& row : rows) {
        if (writes(row.operation) && std::string(row.kind->name) == "DroppedConnection") continue;
        SCOPED_TRACE(row.name());
        const Run run = runFromItsStart(road, before, row.coldCaches, [&](karnsim::FaultInjector& faults) {
            faults.add(row.target(), row.kind->fault, row.times());
        });
        if (HasFatalFailure()) return;
        SCOPED_TRACE("told:\n" + shown(run.told) + "asked:\n" + operations());
        if (run.seen == after) {
            EXPECT_EQ(uitest::alertFaults(run.told, 0, true), "");
            continue;
        }
        EXPECT_EQ(run.seen, before) << "neither as without the fault nor as before";
        ASSERT_EQ(run.told.size(), 1u) << "the failure is told once";
        EXPECT_EQ(run.told.front().kind, AlertKind::Error);
        EXPECT_EQ(uitest::alertFaults(run.told, 0, false), "");
    }
}

std::vector<UserRoad> taskRoads() {
    std::vector<UserRoad> roads;
    for (const UserRoad& road : kUserRoads)
        if (std::string(road.name) == "AcceptingATask" || std::string(road.name) == "CompletingATask")
            roads.push_back(road);
    return roads;
}

INSTANTIATE_TEST_SUITE_P(Roads, TaskRoadsUnderFaults, ::testing::ValuesIn(taskRoads()),
                         [](const auto& info) { return std::string(info.param.name); });

// The roads that write (a task locked, a task released) when a writing call's answer is lost:
// the server did the work and held the answer, or does it only after the client gave up. The
// client looks at the server before it tells: done is done in full, and what it cannot see
// done yet is told in words as possibly stored, naming the task, with the panel showing what
// the server holds. Done again once the late call was carried out, the road ends as a run
// without fault does, without sending the lost call a second time.
class WritingRoadsUnderLostAnswers : public RoadsUnderFaults {};

bool writes(const std::string& operation) { return operation == "lockTask" || operation == "releaseTask"; }

TEST_P(WritingRoadsUnderLostAnswers, LookAtTheServerBeforeTellingAndNeverWriteTwice) {
    ASSERT_TRUE(sample.server);
    const UserRoad& road = GetParam();
    std::string before;
    std::string after;
    runWithoutFault(road, before, after);
    if (HasFatalFailure()) return;
    std::vector<std::string> cleanCalls;
    for (const karnsim::CapturedRequest& request : sample.server->requests().all()) cleanCalls.push_back(request.operation);
    const std::string cleanOperations = operations();
    int writingCalls = 0;

    for (int call = 1; call <= static_cast<int>(cleanCalls.size()); ++call) {
        const std::string operation = cleanCalls[static_cast<std::size_t>(call - 1)];
        if (!writes(operation)) continue;
        ++writingCalls;
        for (const ServerFaultKind& kind : uitest::lostAnswerKinds()) {
            SCOPED_TRACE(std::string(kind.name) + " at call " + std::to_string(call) + " of\n" + cleanOperations);
            startAnew(road, before);
            if (HasFatalFailure()) return;
            const std::size_t alertsBefore = alerts().size();
            sample.server->requests().clear();
            sample.server->faults().add(karnsim::FaultTarget::nthRequest(call), kind.fault, 1);
            uitest::useServerTimeOutsFor(kind);
            road.run(*this);
            uitest::useLongServerTimeOuts();
            sample.server->faults().clear();
            const std::vector<karnsim::CapturedRequest> asked = sample.server->requests().all();
            ASSERT_GE(asked.size(), static_cast<std::size_t>(call));
            ASSERT_EQ(asked[static_cast<std::size_t>(call - 1)].operation, operation);
            const std::size_t lostCall = asked[static_cast<std::size_t>(call - 1)].sequence;
            const std::string now = road.state(*this);
            std::string told;
            for (std::size_t a = alertsBefore; a < alerts().size(); ++a) told += alerts()[a].message + "\n";
            SCOPED_TRACE("told:\n" + told + "asked:\n" + operations());
            // Found done on the server: the action went through in full and the lost answer is
            // the log's alone. Not found: told once, in words.
            EXPECT_EQ(uitest::alertFaults(alerts(), alertsBefore, /*completedInFull=*/now == after), "");
            const std::string unconfirmed = translated("0xa7b00kinKARNUITaskUnconfirmedKey");
            if (!uitest::isLate(kind)) {
                // Stored at once: done, and nothing says it may not be.
                EXPECT_EQ(now, after) << "the server did it: done in full";
                EXPECT_EQ(told.find(unconfirmed), std::string::npos);
                continue;
            }
            if (now == after) {
                // The server held what the call asks for already (a task locked by the user
                // locked again): done, and it stays done once the late call is carried out.
                EXPECT_EQ(told.find(unconfirmed), std::string::npos);
                ASSERT_TRUE(uitest::finishLate(*sample.server, lostCall));
                EXPECT_EQ(road.state(*this), after);
                continue;
            }
            // Not stored while the client looked: the panel shows the server's task as it is, and
            // the user reads that it may be done, which task, and to check.
            EXPECT_EQ(now, before) << "the panel shows what the server holds";
            ASSERT_EQ(alerts().size(), alertsBefore + 1) << "told once";
            EXPECT_EQ(alerts().back().message.find(unconfirmed), 0u) << "the may-be-done message is the one told";
            EXPECT_NE(told.find(unconfirmed), std::string::npos);
            EXPECT_NE(told.find("Image approval (TASK-5)"), std::string::npos) << "the task is named";
            // The server carries the lost call out; the user does it again.
            ASSERT_TRUE(uitest::finishLate(*sample.server, lostCall));
            sample.server->requests().clear();
            const std::size_t toldBefore = alerts().size();
            road.run(*this);
            EXPECT_EQ(road.state(*this), after) << "done again: as a run without fault";
            EXPECT_TRUE(sample.server->requests().forOperation(operation).empty())
                << operation << " sent a second time:\n" << operations();
            EXPECT_EQ(alerts().size(), toldBefore) << alerts().back().message;
        }
    }
    EXPECT_GT(writingCalls, 0);
}

INSTANTIATE_TEST_SUITE_P(Roads, WritingRoadsUnderLostAnswers, ::testing::ValuesIn(taskRoads()),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace inkarnuiserverfaulttabletest
