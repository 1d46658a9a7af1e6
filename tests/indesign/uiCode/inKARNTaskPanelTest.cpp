// The workflow task panel from its resources, with both plug-ins loaded and karn-sim serving
// the sample catalogue: the sample user's tasks grouped by publication with the summary, the
// overdue row in red, the task filter dialog and the filter it keeps in the application data,
// the task operations changing the server's tasks, a task's object shown in the structure
// panel and its server document opened, the panel's menu popped up by a right click on a row,
// and the groups opened with the current-version-only switch.

#include "generic/dtpKARNAppDataHolder.h"
#include "generic/dtpKARNUtils.h"
#include "generic/dtpProcessReset.h"
#include "generic/ui/dtpKARNTaskPanelUtils.h"
#include "generic/ui/dtpKARNTreeViewUtils.h"
#include "generic/ui/dtpTaskFilterModel.h"
#include "generic/ui/dtpTaskTreeController.h"
#include "generic/ui/dtpUIDBFacade.h"
#include "host/db/Database.h"
#include "host/doc/IDocument.h"
#include "host/ui/IControlData.h"
#include "host/ui/IDialog.h"
#include "host/ui/IPanelMenu.h"
#include "host/ui/ITextStyleSpec.h"
#include "host/ui/ITreeView.h"
#include "host/ui/UserDriver.h"
#include "host/ui/ViewPicture.h"
#include "indesign/common/inKARNCompatUtils.h"
#include "indesign/uiCode/inKARNTaskPanelIDs.h"
#include "indesign/uiCode/inKARNUITaskDetailIDs.h"
#include "indesign/uiCode/inKARNUITaskFilterDialogController.h"
#include "tests/indesign/uiCode/ServerFaultKinds.h"
#include "tests/indesign/uiCode/UIPlugInFixture.h"
#include "tools/karn-sim/FaultInjector.h"


namespace inkarntaskpaneltest {
namespace {

using uitest::SampleServer;

// The structure panel as the task panel reaches it.
class StructurePanel : public dtpKARNTreeViewUtils::Panel {
public:
    // The structure panel is asked for a selection as well as for reveals; the answer is an empty
    // one, so nothing the task panel does can depend on objects picked there.
    std::vector<dtpNodeValue> selected() override { return {}; }
    // Nothing is revealed here: the paths are kept in the order of the calls, so a test can check
    // both how often an object was shown and which path was handed over.
    void gotoObject(const std::vector<dtpObjectDetail>& path) override { paths.push_back(path); }
    std::vector<std::vector<dtpObjectDetail>> paths;
};

// Every test starts with the plug-in state reset, known preferences and the panel already shown
// but nobody logged in. A test that needs tasks calls login() itself, which leaves room to change
// preferences or the server's catalogue first.
class TaskPanel : public uitest::UIPlugInFixture {
protected:
    TaskPanel() {
        // The reset comes before everything else: preferences and the structure panel set earlier
        // would belong to the state being cleared. The destructor runs it again so the next test
        // does not inherit this one's.
        dtpProcessReset::runAll();
        dtpKARNAppDataHolder preferences(dtpKARNUtils::getKARNAppDataHolder(false));
        // The holder is read, changed and stored whole, so options not named here keep their
        // values. The filter and the version switch are set explicitly because tests store other
        // values in them and compare with these starting ones.
        preferences.version = L"V-BASE";
        preferences.userName = L"editor";
        preferences.taskFilter.clear();
        preferences.showTasksForCurrentPub = false;
        dtpKARNUtils::setKARNAppDataHolder(preferences);
        // A plain pointer to a member of the fixture is registered, so it must be taken back
        // before the fixture's members are destroyed; the destructor does that first.
        dtpKARNTreeViewUtils::setPanel(&structure);
        panel.reset(ui().QueryPanel(kinKARNTaskPanelResourceID));
        ui().ShowPanel(kinKARNTaskPanelResourceID);
    }
    ~TaskPanel() override {
        dtpKARNTreeViewUtils::setPanel(nullptr);
        panel.reset();
        dtpProcessReset::runAll();
    }
    // The user name is the one stored in the preferences, and the same "editor" that serverState()
    // reports as the holder of a lock. The result is authenticate's own, so callers assert it
    // before they read any tasks.
    bool login() {
        return dtpUIDBFacade::it()->authenticate(sample.url(), L"editor", SampleServer::password(), L"", 0, L"", "");
    }
    InterfacePtr<IControlView> tree() {
        return InterfacePtr<IControlView>(panel->FindWidget(kinKARNTaskTreeViewWidgetID, 9999));
    }
    // "none" stands for a missing text widget or interface. It is kept apart from the empty
    // string, which is a valid result: the summary is empty until a login.
    std::string summary() {
        InterfacePtr<IControlView> view(panel->FindWidget(kinKARNTaskSummaryTextWidgetID, 9999));
        InterfacePtr<ITextControlData> text(view, IID_ITEXTCONTROLDATA);
        return text ? text->GetString().GetPlatformString() : "none";
    }
    // The tree with every group opened.
    std::string rows() {
        // The row count is asked anew on each pass because opening a group adds rows below it.
        // With two closed groups of two tasks the count starts at 2; opening row 0 moves the
        // second group to row 3, and opening that one brings the count to 6.
        for (int32_t row = 0; row < rowCount(); ++row) {
            InterfacePtr<ITreeViewMgr> mgr(tree(), IID_ITREEVIEWMGR);
            InterfacePtr<ITreeViewHierarchyAdapter> adapter(tree(), IID_ITREEVIEWHIERARCHYADAPTER);
            // Rows of depth 1 are the publication groups. Those already open are skipped so that
            // calling this again changes nothing, and those without children have nothing to open.
            if (mgr->GetRowDepth(row) == 1 && !mgr->IsNodeExpanded(mgr->GetRowNode(row)) &&
                adapter->GetNumChildren(mgr->GetRowNode(row)) > 0)
                UserDriver::ExpandTreeRow(panel, kinKARNTaskTreeViewWidgetID, row);
        }
        return ViewPicture::TreeSnapshot(tree());
    }
    int32_t rowCount() { return InterfacePtr<ITreeViewMgr>(tree(), IID_ITREEVIEWMGR)->GetRowCount(); }
    // The place among the shown rows of the row whose text contains the words.
    int32_t rowOf(const std::string& words) {
        // The groups are opened first, since a task in a closed group has no row to find. The
        // number returned holds until the tree changes: after a refresh, or after a group is
        // opened or closed, it has to be looked up again.
        rows();
        InterfacePtr<ITreeViewMgr> mgr(tree(), IID_ITREEVIEWMGR);
        for (int32_t row = 0; row < mgr->GetRowCount(); ++row) {
            InterfacePtr<IControlView> view(mgr->GetRowWidget(row)->FindWidget(kinKARNTaskRowTextWidgetID, 9));
            InterfacePtr<ITextControlData> text(view, IID_ITEXTCONTROLDATA);
            if (text && text->GetString().GetPlatformString().find(words) != std::string::npos) return row;
        }
        // The failure is recorded but does not stop the test; the caller goes on with -1 and its
        // own assertion on the selection or the menu action follows.
        ADD_FAILURE() << "no row " << words;
        return -1;
    }
    IUIColorSpec::Color colourOf(int32_t row) {
        InterfacePtr<ITreeViewMgr> mgr(tree(), IID_ITREEVIEWMGR);
        InterfacePtr<IControlView> view(mgr->GetRowWidget(row)->FindWidget(kinKARNTaskRowTextWidgetID, 9));
        InterfacePtr<IUIColorSpec> colour(view, IID_IUICOLORSPEC);
        return colour ? colour->GetColor(IUIColorSpec::kText) : IUIColorSpec::Color();
    }
    // The text is built while the catalogue is being read and leaves as a copy. State "locked"
    // with holder "editor" gives "locked by editor"; a task nobody holds gives the bare state,
    // such as "open". The id must be one the catalogue has.
    std::string serverState(const std::string& id) {
        return sample.server->state().catalogue.read([&](const karnsim::Catalogue& c) {
            const karnsim::Task* task = c.findTask(id);
            return task->state + (task->lockedBy ? " by " + *task->lockedBy : "");
        });
    }
    // The detail dialog answered as a person would: the first value typed where it takes typing,
    // the note where the task has one, then confirmed or cancelled.
    void answerDetails(bool confirm, const std::string& value = "") {
        // The driver runs later, when a dialog opens, so confirm and value are captured by copy;
        // references to the parameters would be dangling by then. It stays in place for the
        // dialogs that follow, so one call serves an accept, a return and a completion in turn.
        ui().SetDialogDriver(kinKARNTaskDetailDialogResourceID, [this, confirm, value](IDialog& dialog) {
            // The mode is noted on opening, so titles tells both which dialogs appeared and in
            // what order: 0 for details, 1 for accept, 2 for return, 3 for complete. An empty
            // titles means that no dialog was opened.
            titles.push_back(dtpKARNTaskPanelUtils::getDetailsDialogMode());
            InterfacePtr<IControlView> list(dialog.FindWidget(kinKARNUITDVariablesWidgetID));
            InterfacePtr<ITreeViewMgr> rows(list, IID_ITREEVIEWMGR);
            if (!value.empty() && rows && rows->GetRowCount() > 0)
                UserDriver::SetText(rows->GetRowWidget(0), kinKARNUITDRowValueWidgetID, PMString(value));
            // The result is not checked because some tasks show no note field; for those the text
            // goes nowhere and the dialog is still answered.
            UserDriver::SetText(dialog, kinKARNUITDNoteWidgetID, PMString("done"));
            UserDriver::Click(dialog, confirm ? WidgetID(0x602) : WidgetID(0x603));
        });
    }
    // The dialog's list as shown: one line per task name with its box.
    static std::string filterRows(IDialog& dialog) {
        InterfacePtr<IControlView> view(dialog.FindWidget(kinKARNUITaskFilterTreeWidgetID));
        return ViewPicture::TreeSnapshot(view);
    }
    // Clears the box of the row whose task name is given, as a click would.
    void hideInDialog(IDialog& dialog, const std::wstring& name) {
        InterfacePtr<IControlView> view(dialog.FindWidget(kinKARNUITaskFilterTreeWidgetID));
        InterfacePtr<ITreeViewMgr> shown(view, IID_ITREEVIEWMGR);
        ASSERT_TRUE(shown);
        const dtpTaskFilterModel& filter = dtpTaskFilterModel::it();
        // The dialog's rows stand in the order of the model's items, so row n is the box of the
        // nth name. The row is found through the model and not by its shown text.
        for (int32_t row = 0; row < shown->GetRowCount(); ++row)
            if (filter.getNthItem(static_cast<std::size_t>(row)) == name) {
                // A fatal assertion in a helper leaves the helper alone, not the test; the dialog
                // driver calling this goes on to click its button even after a failure here.
                ASSERT_TRUE(UserDriver::SetCheckBox(shown->GetRowWidget(row), kinKARNUITaskFilterRowCheckBoxWidgetID, false));
                return;
            }
        ADD_FAILURE() << "no row for the name";
    }
    // Selection has to come first, because the panel's actions act on the selected task. False
    // means that the row could not be selected or that the action was not carried out, for
    // instance because it is disabled.
    bool choose(ActionID action, const std::string& taskWords) {
        if (!UserDriver::SelectTreeRow(panel, kinKARNTaskTreeViewWidgetID, rowOf(taskWords))) return false;
        return UserDriver::ChooseMenuAction(action);
    }

    SampleServer sample;
    StructurePanel structure;
    InterfacePtr<IControlView> panel;
    // The detail dialog modes in the order the dialogs opened, filled by the driver that
    // answerDetails() installs.
    std::vector<int> titles;
};

// The tree of the sample user with all groups open, "+" marking an open group and "-" a closed
// one. The figures are free tasks against all tasks: one of the two Trailhead tasks is free, none
// of the two Outlet ones.
const char* const kAllTasks =
    "+  Publication:\u00a0Trailhead Outdoor 2024 (1/2)\n"
    "     Copy check: Check the copy of the footwear pages\n"
    "     Image approval: Approve the images of the camping pages\n"
    "+  Publication:\u00a0Outlet flyer 2023 (0/2)\n"
    "     Summit Lite trail shoe - Product check\n"
    "     Price check: Check the outlet prices\n";

TEST_F(TaskPanel, AfterLoginTheTasksStandByPublicationWithTheFreeAndAllCounts) {
    EXPECT_EQ(ViewPicture::TreeSnapshot(tree()), "") << "nothing before a login";
    EXPECT_EQ(summary(), "");
    ASSERT_TRUE(login());
    // The summary adds up the groups: 1 + 0 free tasks out of 2 + 2.
    EXPECT_EQ(summary(), "1/4\u00a0Tasks");
    EXPECT_EQ(rows(), kAllTasks);
    // The overdue task is red, the others keep the standard colour; the free one is bold.
    const IUIColorSpec::Color overdue = colourOf(rowOf("Copy check"));
    EXPECT_TRUE(overdue.rgb);
    EXPECT_DOUBLE_EQ(overdue.red, 0.9);
    // A standard colour is told from an explicit one by the rgb flag, so the check does not depend
    // on what the standard text colour looks like.
    EXPECT_FALSE(colourOf(rowOf("Image approval")).rgb);
    EXPECT_EQ(UserDriver::TreeRowTip(panel, kinKARNTaskTreeViewWidgetID, rowOf("Copy check")).GetPlatformString(),
              "Copy check: Check the copy of the footwear pages\nThe sizes table changed: check the new EU sizes.");

    EXPECT_TRUE(ViewPicture::WritePNG(panel, std::string(KARN_TEST_OUTPUT_DIR) + "/taskpanel.png"));
}

TEST_F(TaskPanel, AHiddenTaskNameLeavesTheTreeAndStaysHiddenAfterARestart) {
    ASSERT_TRUE(login());
    rows();
    // The filter dialog as the user drives it: the box of "Copy check" cleared, then OK or Cancel.
    const auto filterDialog = [this](bool confirm) {
        ui().SetDialogDriver(kinKARNTaskFilterDialogResourceID, [this, confirm](IDialog& dialog) {
            // The box is cleared in both runs and only the button differs, so the first run shows
            // that a change made in the dialog is dropped by Cancel.
            hideInDialog(dialog, L"Copy check");
            UserDriver::Click(dialog, confirm ? WidgetID(0x602) : WidgetID(0x603));
        });
        return UserDriver::ChooseMenuAction(kinKARNTaskFilterActionID);
    };

    ASSERT_TRUE(filterDialog(false));
    EXPECT_EQ(rows(), kAllTasks) << "abandoned: nothing changes";
    EXPECT_EQ(dtpKARNUtils::getKARNAppDataHolder(false).taskFilter, L"");

    ASSERT_TRUE(filterDialog(true));
    const std::string hidden =
        "+  Publication:\u00a0Trailhead Outdoor 2024 (1/1)\n"
        "     Image approval: Approve the images of the camping pages\n"
        "+  Publication:\u00a0Outlet flyer 2023 (0/2)\n"
        "     Summit Lite trail shoe - Product check\n"
        "     Price check: Check the outlet prices\n";
    // The filter counts as well as hides: the held "Copy check" leaves the first group, which goes
    // from (1/2) to (1/1), and the total falls from 1/4 to 1/3.
    EXPECT_EQ(rows(), hidden);
    EXPECT_EQ(summary(), "1/3\u00a0Tasks");
    EXPECT_EQ(dtpKARNUtils::getKARNAppDataHolder(false).taskFilter, L"Copy check");

    // A restart: the plug-in's state is gone, the application data stays; the user logs in.
    dtpProcessReset::runAll();
    // The structure panel is registered again after the reset, as in the constructor. The
    // preferences are deliberately not set again: the filter has to come back from what OK stored.
    dtpKARNTreeViewUtils::setPanel(&structure);
    ASSERT_TRUE(login());
    EXPECT_EQ(rows(), hidden);
}

TEST_F(TaskPanel, TheFilterDialogListsEveryTaskNameWithItsBox) {
    ASSERT_TRUE(login());
    rows();
    dtpKARNAppDataHolder preferences(dtpKARNUtils::getKARNAppDataHolder(false));
    preferences.taskFilter = L"Price check";
    dtpKARNUtils::setKARNAppDataHolder(preferences);
    // Storing the option does not by itself change the running model, so the same text is given to
    // the model too, and updateModel() then applies it to the tree. Both must agree, or the dialog
    // would show other boxes than the stored option says.
    dtpTaskFilterModel::it().fromString(L"Price check");
    dtpTaskTreeController::it().updateModel();
    std::string listed;
    // Locals may be captured by reference here: the dialog opens and closes inside the
    // ChooseMenuAction call below, while they still exist.
    ui().SetDialogDriver(kinKARNTaskFilterDialogResourceID, [&](IDialog& dialog) {
        listed = filterRows(dialog);
        EXPECT_TRUE(ViewPicture::WritePNG(dialog.GetDialogView(), std::string(KARN_TEST_OUTPUT_DIR) + "/taskfilter.png"));
        UserDriver::Click(dialog, WidgetID(0x603));
    });
    ASSERT_TRUE(UserDriver::ChooseMenuAction(kinKARNTaskFilterActionID));
    // The rows are task names, not task texts: "Summit Lite trail shoe - Product check" is listed
    // as "Product check". Their order is not the tree's either, where "Product check" stands
    // before "Price check".
    EXPECT_EQ(listed,
              "   [x] | Copy check\n   [x] | Image approval\n   [ ] | Price check\n   [x] | Product check\n")
        << "every name the panel met, only the hidden one unchecked";
    EXPECT_EQ(dtpKARNUtils::getKARNAppDataHolder(false).taskFilter, L"Price check") << "cancelled";
}

TEST_F(TaskPanel, WithNoTaskNamesKnownTheFilterDialogStoresAnEmptyOption) {
    EXPECT_EQ(dtpTaskFilterModel::it().toString(), L"");
    // A stale option the model never read: OK writes what the empty list says.
    dtpKARNAppDataHolder preferences(dtpKARNUtils::getKARNAppDataHolder(false));
    preferences.taskFilter = L"Copy check";
    dtpKARNUtils::setKARNAppDataHolder(preferences);
    // Starting from 99 makes the later check for 0 mean something: it passes only if the driver
    // ran and really found an empty list.
    std::size_t listed = 99;
    ui().SetDialogDriver(kinKARNTaskFilterDialogResourceID, [&](IDialog& dialog) {
        InterfacePtr<IControlView> view(dialog.FindWidget(kinKARNUITaskFilterTreeWidgetID));
        InterfacePtr<ITreeViewMgr> shown(view, IID_ITREEVIEWMGR);
        ASSERT_TRUE(shown);
        listed = static_cast<std::size_t>(shown->GetRowCount());
        UserDriver::Click(dialog, WidgetID(0x602));
    });
    ASSERT_TRUE(UserDriver::ChooseMenuAction(kinKARNTaskFilterActionID));
    EXPECT_EQ(listed, 0u);
    EXPECT_EQ(dtpKARNUtils::getKARNAppDataHolder(false).taskFilter, L"");
}

TEST_F(TaskPanel, AcceptReturnAndCompleteChangeTheServersTasksAndTheTree) {
    ASSERT_TRUE(login());
    // The one driver answers all three dialogs below, typing "yes" into the first variable each
    // time and confirming.
    answerDetails(true, "yes");
    ASSERT_TRUE(choose(kinKARNTaskAcceptActionID, "Image approval"));
    EXPECT_EQ(serverState("TASK-5"), "locked by editor");
    // The accepted task was the only free one, so the free count drops to 0 while the total stays
    // at 4: a task the user holds is still on his list.
    EXPECT_EQ(summary(), "0/4\u00a0Tasks") << "the panel shows the server's state";

    ASSERT_TRUE(choose(kinKARNTaskReturnActionID, "Image approval"));
    EXPECT_EQ(serverState("TASK-5"), "open");
    EXPECT_EQ(summary(), "1/4\u00a0Tasks");

    ASSERT_TRUE(choose(kinKARNTaskCompleteActionID, "Copy check"));
    EXPECT_EQ(serverState("TASK-4"), "released");
    // The variables are read back from the server, so this checks what was sent and stored and not
    // what the dialog showed. Each one becomes "name=value;" and the note follows.
    const std::string sent = sample.server->state().catalogue.read([](const karnsim::Catalogue& c) {
        const karnsim::Task* task = c.findTask("TASK-4");
        std::string values;
        for (const auto& variable : task->variables) values += variable.name + "=" + variable.value + ";";
        return values + " note " + task->note.value_or("none");
    });
    // The copy check has no flow specifics: the dialog shows it no note to write.
    EXPECT_EQ(sent, "COMMENT=The sizes table changed: check the new EU sizes.;checked=yes;remark=; note ");
    EXPECT_EQ(rows().find("Copy check"), std::string::npos) << "a completed task leaves the list";
    EXPECT_EQ(titles, (std::vector<int>{1, 2, 3}));
    EXPECT_TRUE(alerts().empty());
}

TEST_F(TaskPanel, ACancelledAcceptReleasesTheLockAgain) {
    ASSERT_TRUE(login());
    answerDetails(false);
    // The action itself succeeds even when its dialog is cancelled. The task is locked before the
    // dialog opens, so Cancel has to give that lock back for the server to read "open" again.
    ASSERT_TRUE(choose(kinKARNTaskAcceptActionID, "Image approval"));
    EXPECT_EQ(serverState("TASK-5"), "open");
    EXPECT_EQ(summary(), "1/4\u00a0Tasks");
}

TEST_F(TaskPanel, AServerRefusalLeavesTheTaskAsItWasAndIsReportedOnce) {
    ASSERT_TRUE(login());
    answerDetails(true);
    // A well-formed answer whose status carries a message instead of success: the refusal comes
    // from the service, not from the transport. It is given once, and the message must reach the
    // user's alert.
    sample.server->faults().add(
        karnsim::FaultTarget::operationNamed("lockTask"),
        karnsim::Fault::rawBody("<e:Envelope xmlns:e=\"http://schemas.xmlsoap.org/soap/envelope/\"><e:Body>"
                                "<w:lockTaskResponse xmlns:w=\"urn:WfmWS\"><result><status>Task TASK-5 is held by the "
                                "planner</status></result></w:lockTaskResponse></e:Body></e:Envelope>"),
        1);
    ASSERT_TRUE(choose(kinKARNTaskAcceptActionID, "Image approval"));
    EXPECT_EQ(serverState("TASK-5"), "open");
    // The lock is asked for before the dialog is opened, so a refusal ends the accept with nothing
    // for the user to fill in.
    EXPECT_TRUE(titles.empty()) << "no dialog for a refused lock";
    ASSERT_EQ(alerts().size(), 1u);
    EXPECT_NE(alerts()[0].message.find("held by the planner"), std::string::npos) << alerts()[0].message;
    EXPECT_EQ(rows(), kAllTasks);
}

// Details lock the task to read it; a task the user did not hold is free again once the dialog
// closes, closed by OK or by Cancel; one the user holds stays held.
TEST_F(TaskPanel, DetailsOfAFreeTaskReleaseTheirLockWhenTheDialogCloses) {
    ASSERT_TRUE(login());
    for (const bool confirm : {true, false}) {
        answerDetails(confirm);
        ASSERT_TRUE(choose(kinKARNTaskDetailsActionID, "Image approval"));
        EXPECT_EQ(serverState("TASK-5"), "open") << (confirm ? "OK" : "Cancel");
        EXPECT_EQ(summary(), "1/4\u00a0Tasks");
    }
    EXPECT_EQ(titles, (std::vector<int>{0, 0}));

    // Now the user takes the task first. The same details action must then leave the lock alone,
    // because it was not taken for the dialog.
    answerDetails(true);
    ASSERT_TRUE(choose(kinKARNTaskAcceptActionID, "Image approval"));
    ASSERT_EQ(serverState("TASK-5"), "locked by editor");
    ASSERT_TRUE(choose(kinKARNTaskDetailsActionID, "Image approval"));
    EXPECT_EQ(serverState("TASK-5"), "locked by editor") << "the user's own task stays his";
    EXPECT_TRUE(alerts().empty());
}

// The task list refreshed after an accept or a completion fails, in each way it can: the panel
// keeps its tasks with the changed one as the server now holds it, and says the list could not
// be refreshed; the accepted task can then be completed from the panel.
class TaskPanelFailedRefresh : public TaskPanel, public ::testing::WithParamInterface<uitest::ServerFaultKind> {};

TEST_P(TaskPanelFailedRefresh, KeepsTheListAndTheChangedTaskAsTheServerHoldsIt) {
    ASSERT_TRUE(login());
    ASSERT_EQ(rows(), kAllTasks);
    answerDetails(true, "yes");
    const std::size_t before = alerts().size();
    // Refused for good: the list is asked again once, and refused again.
    sample.server->faults().add(karnsim::FaultTarget::operationNamed("getTaskList"), GetParam().fault, 2);
    uitest::useServerTimeOutsFor(GetParam());
    // The result is kept and asserted only after the long time-outs are back, because a failing
    // assertion leaves the test at once and would skip restoring them.
    const bool chosen = choose(kinKARNTaskAcceptActionID, "Image approval");
    uitest::useLongServerTimeOuts();
    ASSERT_TRUE(chosen);
    sample.server->faults().releaseHeld();
    EXPECT_EQ(serverState("TASK-5"), "locked by editor");
    std::string accepted = kAllTasks;
    // "(1/2)" occurs once in the expected text, in the first group, so only its free count
    // changes; both groups then read "(0/2)".
    accepted.replace(accepted.find("(1/2)"), 5, "(0/2)");
    EXPECT_EQ(rows(), accepted) << "the list kept, the accepted task as the server holds it";
    EXPECT_EQ(summary(), "0/4\u00a0Tasks");
    ASSERT_GT(alerts().size(), before);
    EXPECT_NE(alerts().back().message.find("could not be refreshed"), std::string::npos) << alerts().back().message;

    // The first pair of faults was used up by the accept, so the refresh after the completion
    // needs a pair of its own.
    sample.server->faults().add(karnsim::FaultTarget::operationNamed("getTaskList"), GetParam().fault, 2);
    uitest::useServerTimeOutsFor(GetParam());
    const bool completed = choose(kinKARNTaskCompleteActionID, "Image approval");
    uitest::useLongServerTimeOuts();
    ASSERT_TRUE(completed);
    sample.server->faults().releaseHeld();
    EXPECT_EQ(serverState("TASK-5"), "released") << "completed from the kept list";
    EXPECT_NE(alerts().back().message.find("could not be refreshed"), std::string::npos) << alerts().back().message;

    // The next refresh shows the server's list.
    dtpTaskTreeController::it().updateTasks();
    // The failed refresh left the panel with its kept list; the completed task disappears once the
    // server's list has been read again.
    EXPECT_EQ(rows().find("Image approval"), std::string::npos);
}

// Refused once and answered when asked again: the accept went through in full, the list is the
// server's, and nothing is told.
TEST_P(TaskPanelFailedRefresh, ARefreshRefusedOnceAndAnsweredTellsNothing) {
    ASSERT_TRUE(login());
    ASSERT_EQ(rows(), kAllTasks);
    answerDetails(true, "yes");
    const std::size_t before = alerts().size();
    // One fault only: the first request for the list fails and the repeat gets the real answer.
    // The tree must then match the server without an alert.
    sample.server->faults().add(karnsim::FaultTarget::operationNamed("getTaskList"), GetParam().fault, 1);
    uitest::useServerTimeOutsFor(GetParam());
    const bool chosen = choose(kinKARNTaskAcceptActionID, "Image approval");
    uitest::useLongServerTimeOuts();
    ASSERT_TRUE(chosen);
    sample.server->faults().releaseHeld();
    EXPECT_EQ(serverState("TASK-5"), "locked by editor");
    std::string accepted = kAllTasks;
    accepted.replace(accepted.find("(1/2)"), 5, "(0/2)");
    EXPECT_EQ(rows(), accepted);
    EXPECT_EQ(alerts().size(), before) << alerts().back().message;
}

// Only the leading entries of the list of kinds are run, so their order decides which ones these
// tests cover. The names become part of the test names and must be unique and made of letters,
// digits or underscores.
INSTANTIATE_TEST_SUITE_P(Kinds, TaskPanelFailedRefresh,
                         ::testing::ValuesIn(uitest::serverFaultKinds().begin(),
                                             uitest::serverFaultKinds().begin() + uitest::kRepresentativeFaultKinds),
                         [](const auto& info) { return std::string(info.param.name); });

// A lock taken only for the dialog (the details read, an accept cancelled) whose release's answer
// is lost: the server let it go and held the answer, or lets it go only after the client gave
// up. Found free, nothing is told; not yet free, the user reads that the server may have done
// it, naming the task, and the panel shows the task as the server holds it.
class TaskPanelLostRelease : public TaskPanel, public ::testing::WithParamInterface<uitest::ServerFaultKind> {};

TEST_P(TaskPanelLostRelease, IsLookedUpBeforeTheUserIsTold) {
    ASSERT_TRUE(login());
    std::u16string text;
    // The expected sentence is read from the plug-in's own string table, so the check follows the
    // resource when its wording changes.
    ASSERT_TRUE(session().GetStringTables().Lookup("0xa7b00kinKARNUITaskUnconfirmedKey", text));
    const std::string unconfirmed = PMString(text, false).GetUTF8String();
    for (const ActionID action : {kinKARNTaskDetailsActionID, kinKARNTaskAcceptActionID}) {
        SCOPED_TRACE(action == kinKARNTaskDetailsActionID ? "details" : "accept cancelled");
        // Both actions take a lock that is meant only for the dialog: details is closed with OK,
        // the accept with Cancel. Either way a release must follow.
        answerDetails(action == kinKARNTaskDetailsActionID);
        const std::size_t alertsBefore = alerts().size();
        // The captured requests are cleared for each action, so the release counted below belongs
        // to this round alone.
        sample.server->requests().clear();
        sample.server->faults().add(karnsim::FaultTarget::operationNamed("releaseTask"), GetParam().fault, 1);
        uitest::useServerTimeOutsFor(GetParam());
        ASSERT_TRUE(choose(action, "Image approval"));
        uitest::useLongServerTimeOuts();
        sample.server->faults().clear();
        const std::vector<karnsim::CapturedRequest> releases = sample.server->requests().forOperation("releaseTask");
        // Exactly one release may be sent: when its answer is lost, the task's state is looked up
        // and the release is not repeated.
        ASSERT_EQ(releases.size(), 1u);
        // Only alerts added in this round are joined, starting at the count taken before the
        // action; those of the previous round would otherwise be found again.
        std::string told;
        for (std::size_t a = alertsBefore; a < alerts().size(); ++a) told += alerts()[a].message + "\n";
        const bool freed = serverState("TASK-5") == "open";
        EXPECT_EQ(uitest::alertFaults(alerts(), alertsBefore, /*completedInFull=*/freed), "");
        // The server has already let the task go and only the answer was lost, so the look-up
        // finds it free and the user is told nothing about an unconfirmed release.
        if (!uitest::isLate(GetParam())) {
            EXPECT_EQ(serverState("TASK-5"), "open");
            EXPECT_EQ(told.find(unconfirmed), std::string::npos) << told;
            EXPECT_EQ(summary(), "1/4\u00a0Tasks");
            continue;
        }
        EXPECT_EQ(serverState("TASK-5"), "locked by editor");
        EXPECT_NE(told.find(unconfirmed), std::string::npos) << told;
        EXPECT_NE(told.find("Image approval (TASK-5)"), std::string::npos) << told;
        EXPECT_EQ(summary(), "0/4\u00a0Tasks") << "the panel shows the lock the server still holds";
        // The server now carries out the release it had put off, picked by the sequence number of
        // the captured request. The panel learns of it through the refresh, and the next round
        // starts with a free task again.
        ASSERT_TRUE(uitest::finishLate(*sample.server, releases[0].sequence));
        EXPECT_EQ(serverState("TASK-5"), "open");
        ASSERT_TRUE(UserDriver::ChooseMenuAction(kinKARNTaskRefreshActionID));
        EXPECT_EQ(summary(), "1/4\u00a0Tasks");
    }
}

INSTANTIATE_TEST_SUITE_P(Kinds, TaskPanelLostRelease, ::testing::ValuesIn(uitest::lostAnswerKinds()),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(TaskPanel, TheMenuEnablesWhatTheSelectedTaskAllows) {
    ASSERT_TRUE(login());
    // Gives one digit per action in the order accept, return, complete, details, show in
    // structure. "10010" thus means that accept and details are enabled and the other three are
    // not.
    const auto enabled = [this](const std::string& words) {
        UserDriver::SelectTreeRow(panel, kinKARNTaskTreeViewWidgetID, rowOf(words));
        std::string states;
        for (ActionID action : {kinKARNTaskAcceptActionID, kinKARNTaskReturnActionID, kinKARNTaskCompleteActionID,
                                kinKARNTaskDetailsActionID, kinKARNTaskShowInStructureActionID})
            states += (ui().GetActionState(action, nullptr).state & kEnabledAction) != 0 ? "1" : "0";
        return states;
    };
    EXPECT_EQ(enabled("Image approval"), "10010") << "free: accept and details";
    EXPECT_EQ(enabled("Copy check"), "01110") << "held by the user";
    EXPECT_EQ(enabled("Product check"), "01111") << "a workflow task that may be released, with its object";
    EXPECT_EQ(enabled("Publication:\u00a0Outlet"), "00000") << "a group is no task";
    // The group row from the line before is still selected, so accept is disabled here.
    EXPECT_FALSE(UserDriver::ChooseMenuAction(kinKARNTaskAcceptActionID)) << "a disabled entry does nothing";
}

TEST_F(TaskPanel, ShowObjectOfATaskAboutAProductRevealsItsPathInTheStructurePanel) {
    ASSERT_TRUE(login());
    ASSERT_TRUE(choose(kinKARNTaskShowInStructureActionID, "Product check"));
    ASSERT_EQ(structure.paths.size(), 1u);
    ASSERT_FALSE(structure.paths[0].empty());
    // The path runs from the root to the object itself: the task's product stands last and the
    // catalogue root first.
    EXPECT_EQ(structure.paths[0].back().object.objectID, L"P-1002");
    EXPECT_EQ(structure.paths[0].front().object.objectID, L"CL-ROOT");
}

TEST_F(TaskPanel, TheCurrentVersionOnlySwitchIsTickedWhileSetAndItsTasksShowOpened) {
    dtpKARNAppDataHolder preferences(dtpKARNUtils::getKARNAppDataHolder(false));
    preferences.showTasksForCurrentPub = true;
    dtpKARNUtils::setKARNAppDataHolder(preferences);
    EXPECT_EQ(ViewPicture::TreeSnapshot(tree()), "") << "the panel shown before the login";
    ASSERT_TRUE(login());
    // The snapshot is taken directly and not through rows(), which would open the groups itself
    // and hide whether the panel had done so.
    EXPECT_EQ(ViewPicture::TreeSnapshot(tree()),
              "+  Publication:\u00a0Trailhead Outdoor 2024 (2/2)\n"
              "     Proofreading: Proofread the footwear section\n"
              "     1 (Layout approval) - Layout approval\n")
        << "the base edition's tasks, opened";
    // Compared as a whole and not by single bits, so an unexpected extra flag fails too. After the
    // switch is turned off, the enabled flag alone must remain.
    EXPECT_EQ(ui().GetActionState(kinKARNTaskCurrentVersionOnlyActionID, nullptr).state, kEnabledAction | kSelectedAction);
    ASSERT_TRUE(UserDriver::ChooseMenuAction(kinKARNTaskCurrentVersionOnlyActionID));
    EXPECT_FALSE(dtpKARNUtils::getKARNAppDataHolder(false).showTasksForCurrentPub);
    EXPECT_EQ(ui().GetActionState(kinKARNTaskCurrentVersionOnlyActionID, nullptr).state, kEnabledAction);
    EXPECT_EQ(ViewPicture::TreeSnapshot(tree()),
              "-  Publication:\u00a0Trailhead Outdoor 2024 (1/2)\n"
              "-  Publication:\u00a0Outlet flyer 2023 (0/2)\n")
        << "every task, the groups closed";
}

TEST_F(TaskPanel, WithTheCurrentVersionOnlySwitchATreeDrawnFirstAfterTheLoginOpensEveryGroup) {
    dtpKARNAppDataHolder preferences(dtpKARNUtils::getKARNAppDataHolder(false));
    preferences.showTasksForCurrentPub = true;
    dtpKARNUtils::setKARNAppDataHolder(preferences);
    ASSERT_TRUE(login());
    // The panel is drawn after the login: the tree fetches the tasks while it makes its rows.
    ViewPicture::TreeSnapshot(tree());
    // The groups are opened in idle time, after the drawing that fetched the tasks, so the idle
    // tasks have to run before the tree is compared.
    UserDriver::RunIdleTasks();
    const std::string opened =
        "+  Publication:\u00a0Trailhead Outdoor 2024 (2/2)\n"
        "     Proofreading: Proofread the footwear section\n"
        "     1 (Layout approval) - Layout approval\n";
    EXPECT_EQ(ViewPicture::TreeSnapshot(tree()), opened);
    // Opened once: a group the user closes stays closed in the idle time that follows.
    ASSERT_TRUE(UserDriver::CollapseTreeRow(panel, kinKARNTaskTreeViewWidgetID, 0));
    UserDriver::RunIdleTasks();
    EXPECT_EQ(ViewPicture::TreeSnapshot(tree()), "-  Publication:\u00a0Trailhead Outdoor 2024 (2/2)\n");
}

// PG-3's plan holds the actual page AP-FOOT-2023-3, which the server document DOC-FOOT-2023 holds;
// the free task "Image approval" links to PG-3.
class TaskWithDocument : public TaskPanel {
protected:
    // This runs after the base constructor and before any login, so the first task list the panel
    // fetches already has the link to the page.
    TaskWithDocument() {
        // EXPECT and not ASSERT, since a fatal assertion returns from its function and cannot be
        // used in a constructor.
        EXPECT_TRUE(sample.server->state().catalogue.modify([](karnsim::Catalogue& c) {
            c.findObject("PG-3")->pagePlan->actualPageObjectID = "AP-FOOT-2023-3";
            c.findTask("TASK-5")->variables.push_back(
                {"PAGEURL", 0, "karn://PlannedPage?contextid=EN&id=PG-3&workspaceid=Main", "Page", 82});
        }));
    }
    std::vector<std::string> openDocumentNames() {
        std::vector<std::string> names;
        for (Database* db : session().GetApplication().GetDocuments()) names.push_back(documentName(db));
        return names;
    }
    static std::string documentName(Database* db) {
        InterfacePtr<IDocument> document(UIDRef(db, db->GetRootUID()), IID_IDOCUMENT);
        // A database whose root gives no document interface is still listed, as "?", so it counts
        // as open and cannot slip past the checks on the number of documents.
        return document ? document->GetName().GetPlatformString() : "?";
    }
};

TEST_F(TaskWithDocument, OpenDocumentOpensTheServerDocumentOfTheTasksPageAndIsDisabledWithoutOne) {
    ASSERT_TRUE(login());
    const auto enabled = [this](const std::string& words) {
        UserDriver::SelectTreeRow(panel, kinKARNTaskTreeViewWidgetID, rowOf(words));
        return (ui().GetActionState(kinKARNTaskOpenDocumentActionID, nullptr).state & kEnabledAction) != 0;
    };
    EXPECT_FALSE(enabled("Price check: Check the outlet")) << "a task without a page";
    EXPECT_FALSE(enabled("Product check")) << "a product has no actual page";
    EXPECT_FALSE(enabled("Publication:\u00a0Outlet")) << "a group is no task";
    EXPECT_FALSE(UserDriver::ChooseMenuAction(kinKARNTaskOpenDocumentActionID));
    EXPECT_TRUE(openDocumentNames().empty());

    ASSERT_TRUE(enabled("Image approval"));
    ASSERT_TRUE(UserDriver::ChooseMenuAction(kinKARNTaskOpenDocumentActionID));
    const std::vector<std::string> names = openDocumentNames();
    ASSERT_EQ(names.size(), 1u);
    EXPECT_EQ(names[0], "footwear-2023.indd");
    // The wait cursors are recorded by the session, so one that has already ended can still be
    // counted after the document is open.
    ASSERT_EQ(session().GetUserInteraction().GetWaitCursors().size(), 1u) << "opened under the wait cursor";
    EXPECT_TRUE(alerts().empty());
}

TEST_F(TaskPanel, ARightClickOnATaskSelectsItAndPopsThePanelsMenuUpWhoseEntriesActOnIt) {
    ASSERT_TRUE(login());
    // Another task is selected first, so the right click has to move the selection; without that,
    // the accept below would act on the wrong task.
    ASSERT_TRUE(UserDriver::SelectTreeRow(panel, kinKARNTaskTreeViewWidgetID, rowOf("Copy check")));
    ASSERT_TRUE(UserDriver::RightClickTreeRow(panel, kinKARNTaskTreeViewWidgetID, rowOf("Image approval")));
    EXPECT_EQ(dtpKARNTaskPanelUtils::getSelectedTaskInfo().karnDescription, L"Image approval");
    InterfacePtr<IMenuManager> menus(inKARNCompatUtils::getCurrentISession(), IID_IMENUMANAGER);
    ASSERT_TRUE(menus);
    ASSERT_EQ(menus->GetPoppedMenus().size(), 1u);
    const std::string menu = menus->GetPoppedMenus()[0].name.GetPlatformString();
    EXPECT_EQ(menu, "KARNTaskPanelMenu");
    answerDetails(true);
    ASSERT_TRUE(UserDriver::ChoosePopupMenuEntry(panel, kinKARNTaskTreeViewWidgetID, menu + ":Accept Task"));
    EXPECT_EQ(serverState("TASK-5"), "locked by editor");
    // "Copy check" is held by the user from the start, so this state is the unchanged one.
    EXPECT_EQ(serverState("TASK-4"), "locked by editor") << "the task selected before is left alone";

    // A right click on a row already selected keeps the selection it is part of.
    ASSERT_TRUE(UserDriver::SelectTreeRow(panel, kinKARNTaskTreeViewWidgetID, rowOf("Price check: Check")));
    // The last argument adds the row to the selection instead of replacing it, which gives the two
    // selected rows checked below.
    ASSERT_TRUE(UserDriver::SelectTreeRow(panel, kinKARNTaskTreeViewWidgetID, rowOf("Product check"), true));
    ASSERT_TRUE(UserDriver::RightClickTreeRow(panel, kinKARNTaskTreeViewWidgetID, rowOf("Product check")));
    InterfacePtr<ITreeViewController> selection(tree(), IID_ITREEVIEWCONTROLLER);
    ASSERT_TRUE(selection);
    EXPECT_EQ(selection->GetSelectedItems().size(), 2u);
    // The popped menus add up over the test: one from each of the two right clicks.
    EXPECT_EQ(menus->GetPoppedMenus().size(), 2u);
}

TEST_F(TaskPanel, EveryKeyResourceAndActionTheCodeUsesIsInTheResources) {
    for (const char* key :
         {"0xa7b00kUnableToShowObjectKey", "0xa7b00kinKARNUITDDialogTitleKey", "0xa7b00kinKARNUITaskPanelAcceptTaskKey",
          "0xa7b00kinKARNUITaskPanelNonPublicationKey", "0xa7b00kinKARNUITaskPanelPublicationKey",
          "0xa7b00kinKARNUITaskPanelReturnTaskKey", "0xa7b00kinKARNUITaskPanelTaskCompletedKey",
          "0xa7b00kinKARNUITaskPanelTasksKey"}) {
        PMString text(std::string_view(key), true);
        text.Translate();
        // A key missing from the string table stays as it is when translated, so a text still
        // equal to its key means that the resource is absent.
        EXPECT_NE(text.GetPlatformString(), key);
    }
    for (int32_t resource : {kinKARNTaskPanelResourceID, kinKARNTaskTreeRowResourceID, kinKARNTaskDetailDialogResourceID,
                             kinKARNTaskFilterDialogResourceID})
        EXPECT_NE(ui().GetViewResource(resource), nullptr) << resource;
    for (ActionID action : {kinKARNTaskAcceptActionID, kinKARNTaskReturnActionID, kinKARNTaskCompleteActionID,
                            kinKARNTaskDetailsActionID, kinKARNTaskRefreshActionID, kinKARNTaskShowInStructureActionID,
                            kinKARNTaskShowInPublicationActionID, kinKARNTaskOpenDocumentActionID, kinKARNTaskFilterActionID,
                            kinKARNTaskCurrentVersionOnlyActionID}) {
        const ActionResource* resource = ui().GetAction(action);
        ASSERT_NE(resource, nullptr) << action.Get();
        // Having the action in the resources is not enough: it must also name the panel's
        // component as the one that handles it.
        EXPECT_EQ(resource->component, kinKARNTaskPanelActionComponentImpl);
    }
}

TEST_F(TaskPanel, ATaskWithoutDeadlineCountsAsLongOverdue) {
    // The deadline is removed before the login, so the first list fetched already lacks it. "Image
    // approval" normally has the standard colour, which makes the change visible.
    ASSERT_TRUE(sample.server->state().catalogue.modify([](karnsim::Catalogue& c) { c.findTask("TASK-5")->deadline.reset(); }));
    ASSERT_TRUE(login());
    EXPECT_TRUE(colourOf(rowOf("Image approval")).rgb);
    EXPECT_FALSE(colourOf(rowOf("Price check")).rgb);
}

TEST_F(TaskPanel, APanelResizedBelowItsLeastSizeKeepsIt) {
    // Both sides are below the least size, so each is held at its own limit, 207 wide and 200
    // high. The second size lies above both and is taken as given.
    ASSERT_TRUE(UserDriver::ResizePanel(panel, PMPoint(150, 100)));
    EXPECT_EQ(panel->GetFrame().Width(), 207);
    EXPECT_EQ(panel->GetFrame().Height(), 200);
    ASSERT_TRUE(UserDriver::ResizePanel(panel, PMPoint(500, 400)));
    EXPECT_EQ(panel->GetFrame().Width(), 500);
    EXPECT_EQ(panel->GetFrame().Height(), 400);
}

TEST_F(TaskPanel, AWorkflowTaskReadsItsPlannedPageAndNodeAndTheIdWhenAskedFor) {
    const struct {
        int page;
        const char* node;
        bool idAfterName;
        const char* row;
    } cases[] = {{12, "(Shoe)", false, "12 (Shoe) - Product check"},
                 {12, "Shoe", false, "12 (Shoe) - Product check"},
                 {12, "", false, "12 - Product check"},
                 {0, "Shoe", false, "Shoe - Product check"},
                 {0, "Shoe", true, "Shoe [P-1002] - Product check"}};
    ASSERT_TRUE(login());
    for (const auto& one : cases) {
        ASSERT_TRUE(sample.server->state().catalogue.modify([&](karnsim::Catalogue& c) {
            karnsim::Task* task = c.findTask("TASK-6");
            task->plannedPageNumber = one.page;
            task->nodeName = one.node;
        }));
        dtpKARNAppDataHolder preferences(dtpKARNUtils::getKARNAppDataHolder(false));
        preferences.showIdAfterName = one.idAfterName;
        dtpKARNUtils::setKARNAppDataHolder(preferences);
        // Both the server's task and the preference have changed since the last list, so it is
        // fetched again before the row is read.
        dtpTaskTreeController::it().updateTasks();
        // The indent in front and the line break behind make the whole row match; otherwise "Shoe
        // - Product check" could also be found inside a longer row.
        EXPECT_NE(rows().find("     " + std::string(one.row) + "\n"), std::string::npos) << one.row << "\n" << rows();
    }
}

}  // namespace
}  // namespace inkarntaskpaneltest
