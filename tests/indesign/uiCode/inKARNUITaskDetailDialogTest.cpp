// The task detail dialog with both plug-ins and karn-sim serving the sample catalogue: what each
// mode shows for tasks with and without a document or flow specifics, accepting a task with its
// document and its page in the publication view, returning one with an edited value, Cancel,
// completing one with a save of the front document to the server, the save's boxes and drop-down,
// the two columns after a resize, and pictures of the accept and complete modes.

#include "generic/dtpKARNAppDataHolder.h"
#include "generic/dtpKARNUtils.h"
#include "generic/dtpProcessReset.h"
#include "generic/ui/dtpKARNTaskPanelUtils.h"
#include "generic/ui/dtpSaveDocToDBWidgetSupport.h"
#include "generic/ui/dtpTaskTreeController.h"
#include "generic/ui/dtpUIDBFacade.h"
#include "host/db/Database.h"
#include "host/doc/IDocument.h"
#include "host/doc/LayoutHelper.h"
#include "host/doc/testsupport/DocumentBuilder.h"
#include "host/session/Application.h"
#include "host/ui/IControlData.h"
#include "host/ui/IControlView.h"
#include "host/ui/IDialog.h"
#include "host/ui/ITreeView.h"
#include "host/ui/UserDriver.h"
#include "host/ui/ViewPicture.h"
#include "indesign/logicCode/IinKARNLogicDocCmd.h"
#include "indesign/uiCode/dtpUIDBInterface.h"
#include "indesign/uiCode/inKARNPublicationViewUtils.h"
#include "indesign/uiCode/inKARNTaskPanelIDs.h"
#include "indesign/uiCode/inKARNUITaskDetailIDs.h"
#include "indesign/uiCode/inKARNUIUtils.h"
#include "tests/generic/LoggedOutput.h"
#include "tests/indesign/uiCode/UIPlugInFixture.h"
#include "tools/karn-sim/CatalogueModel.h"
#include "tools/karn-sim/ServerState.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

namespace inkarnuitaskdetaildialogtest {
namespace {

using uitest::SampleServer;
using Utils = dtpKARNTaskPanelUtils;

// TASK-2 (flow specifics, planned page 1) links to PG-1, whose actual page AP-PG-1 the section's
// actual document DOC-FOOT-ACTUAL holds: the task has a document and a page to go to.
class TaskDetail : public uitest::UIPlugInFixture {
protected:
    // The process-wide state is reset first, so preferences and logins left by an earlier test do
    // not count here. The preferences, the catalogue change and the panel all come before the
    // login, so the login and whatever it sets off already find them in place. These checks use
    // EXPECT because gtest's ASSERT cannot be used in a constructor.
    TaskDetail() {
        dtpProcessReset::runAll();
        dtpKARNAppDataHolder preferences(dtpKARNUtils::getKARNAppDataHolder(false));
        preferences.version = L"V-BASE";
        preferences.userName = L"editor";
        preferences.taskFilter.clear();
        preferences.showTasksForCurrentPub = true;
        dtpKARNUtils::setKARNAppDataHolder(preferences);
        EXPECT_TRUE(sample.server->state().catalogue.modify([](karnsim::Catalogue& c) {
            c.findTask("TASK-2")->nodeURL = "karn://PlannedPage?contextid=EN&id=PG-1&workspaceid=Main";
            c.findObject("DOC-FOOT-ACTUAL")->children.push_back({"AP-PG-1", std::nullopt});
        }));
        // The panel is kept for the whole test because choose() looks for its tree in it and works
        // its rows.
        panel.reset(ui().QueryPanel(kinKARNTaskPanelResourceID));
        ui().ShowPanel(kinKARNTaskPanelResourceID);
        EXPECT_TRUE(
            dtpUIDBFacade::it()->authenticate(sample.url(), L"editor", SampleServer::password(), L"", 0, L"", ""));
    }
    // The body runs before the members are destroyed, so the resets happen while the sample server
    // still exists. The save data are static, as the tests' reads of sDoSave show, and would
    // otherwise reach into the next test.
    ~TaskDetail() override {
        panel.reset();
        dtpSaveDocToDBWidgetSupport::resetSaveData();
        dtpProcessReset::runAll();
    }

    // Looks through the V-BASE list first and then V-UK, and the first task with the id wins. The
    // ids are compared as wide strings, so the UTF-8 id of the caller is converted.
    dtpTaskInfo task(const std::string& id) {
        for (const wchar_t* version : {L"V-BASE", L"V-UK"})
            for (const dtpTaskInfo& one : dtpUIDBInterface::getTaskList(version))
                if (one.id.id == dtpKARNStringUtils::fromUTF8(id)) return one;
        // ADD_FAILURE marks the test as failed but does not stop it, so the caller goes on with an
        // empty task.
        ADD_FAILURE() << "no task " << id;
        return dtpTaskInfo();
    }
    // A document of one page, the front one.
    UIDRef openDocument() {
        // The document stays open when the builder goes out of scope. A caller that needs no front
        // document afterwards has to close it, as the loop over the modes does.
        docfixture::DocumentBuilder builder;
        const UIDRef document = builder.PageSize(400, 600).Pages(1).Build();
        EXPECT_FALSE(document.IsNull()) << builder.GetLastError();
        return document;
    }
    // Opens the dialog on the task in the mode, played by the driver.
    bool show(Utils::DetailsDialogMode mode, const dtpTaskInfo& shown, const std::function<void(IDialog&)>& driver) {
        // The driver has to be set before the dialog is shown, because it is played inside the
        // call and ends the dialog with a click. An ASSERT that fails in a driver leaves only the
        // driver, before its click, and not the test around it.
        ui().SetDialogDriver(kinKARNTaskDetailDialogResourceID, driver);
        return Utils::showDetailsDialog(mode, shown);
    }
    // Changes the task in the server's catalogue directly, past the client, so callers run
    // updateTasks() afterwards to bring the panel's list up to date. The id must name a task of
    // the catalogue. A failing ASSERT returns from this helper only, and the test goes on.
    void lockForEditor(const std::string& id) {
        ASSERT_TRUE(sample.server->state().catalogue.modify([&](karnsim::Catalogue& c) {
            c.findTask(id)->state = "locked";
            c.findTask(id)->lockedBy = "editor";
        }));
    }
    // Joins the state and the holder of the lock into one text to compare: state "locked" with
    // lockedBy "editor" gives "locked by editor", and a task nobody holds gives just its state,
    // such as "open". That way a lock left behind shows up in the comparison too.
    std::string serverState(const std::string& id) {
        return sample.server->state().catalogue.read([&](const karnsim::Catalogue& c) {
            const karnsim::Task* found = c.findTask(id);
            return found->state + (found->lockedBy ? " by " + *found->lockedBy : "");
        });
    }
    std::vector<std::string> openDocumentNames() {
        std::vector<std::string> names;
        for (Database* db : session().GetApplication().GetDocuments()) {
            InterfacePtr<IDocument> document(UIDRef(db, db->GetRootUID()), IID_IDOCUMENT);
            // A database whose root has no document interface still adds an entry, so the size of
            // the list stays the number of open documents.
            names.push_back(document ? document->GetName().GetPlatformString() : "?");
        }
        return names;
    }
    // Plays the user's way through the panel: open the groups, select the row, choose the menu
    // action. The dialog opens within that last step, so its driver must be set beforehand. The
    // result tells only that the row was selected and the action chosen. It stays true when the
    // dialog is cancelled or the action ends in an alert.
    bool choose(ActionID action, const std::string& words) {
        InterfacePtr<IControlView> tree(panel->FindWidget(kinKARNTaskTreeViewWidgetID, 9999));
        InterfacePtr<ITreeViewMgr> mgr(tree, IID_ITREEVIEWMGR);
        if (!mgr) return false;
        // Every group opened, as a person would to see its tasks.
        for (int32_t row = 0; row < mgr->GetRowCount(); ++row)
            if (mgr->GetRowDepth(row) == 1 && !mgr->IsNodeExpanded(mgr->GetRowNode(row)))
                UserDriver::ExpandTreeRow(panel, kinKARNTaskTreeViewWidgetID, row);
        // The search starts again from the top, since opening the groups has added rows and moved
        // the later ones. The first row that holds the words wins, group rows included, so the
        // words must fit no earlier row. A row without the text widget is passed over.
        for (int32_t row = 0; row < mgr->GetRowCount(); ++row) {
            InterfacePtr<IControlView> view(mgr->GetRowWidget(row)->FindWidget(kinKARNTaskRowTextWidgetID, 9));
            InterfacePtr<ITextControlData> text(view, IID_ITEXTCONTROLDATA);
            if (text && text->GetString().GetPlatformString().find(words) != std::string::npos)
                return UserDriver::SelectTreeRow(panel, kinKARNTaskTreeViewWidgetID, row) &&
                       UserDriver::ChooseMenuAction(action);
        }
        // The snapshot of the tree in the message shows which rows there were when the words are
        // not found.
        ADD_FAILURE() << "no row " << words << "\n" << ViewPicture::TreeSnapshot(tree);
        return false;
    }

    static InterfacePtr<IControlView> widget(IDialog& dialog, WidgetID id) {
        return InterfacePtr<IControlView>(dialog.FindWidget(id));
    }
    // The label is translated before it is compared, so the expectations can hold the words a user
    // reads instead of string keys.
    static std::string label(IControlView* view) {
        PMString text(std::string_view(view->GetLabel().GetPlatformString()), true);
        text.Translate();
        return text.GetPlatformString();
    }
    // A hidden widget gives "-" here and in box() and shown(), which keeps "not there" apart from
    // "there but disabled" in the expected texts.
    static std::string button(IDialog& dialog, WidgetID id) {
        InterfacePtr<IControlView> view = widget(dialog, id);
        return view->IsVisible() ? label(view.get()) : "-";
    }
    // Puts the enabled state, the tick and the label in one text, for example "disabled [ ] Open
    // the task's document" for a greyed box without a tick.
    static std::string box(IDialog& dialog, WidgetID id) {
        InterfacePtr<IControlView> view = widget(dialog, id);
        if (!view->IsVisible()) return "-";
        InterfacePtr<ITriStateControlData> data(view, IID_ITRISTATECONTROLDATA);
        return std::string(view->IsEnabled() ? "" : "disabled ") + (data->IsSelected() ? "[x] " : "[ ] ") +
               label(view.get());
    }
    static std::string shown(IDialog& dialog, WidgetID id) {
        InterfacePtr<IControlView> view = widget(dialog, id);
        return !view->IsVisible() ? "-" : view->IsEnabled() ? "on" : "disabled";
    }
    // A missing widget gives "?", while an empty value gives an empty text. "Comment for the
    // layout team=" therefore means that the field is there and holds nothing.
    static std::string value(IControlView* row, WidgetID id) {
        InterfacePtr<IControlView> view(row->FindWidget(id, 1));
        InterfacePtr<ITextControlData> text(view, IID_ITEXTCONTROLDATA);
        return text ? text->GetString().GetPlatformString() : "?";
    }
    // Each row's description, value and whether the value takes typing.
    static std::string rows(IDialog& dialog) {
        InterfacePtr<ITreeViewMgr> mgr(widget(dialog, kinKARNUITDVariablesWidgetID), IID_ITREEVIEWMGR);
        std::string out;
        // A list without rows gives an empty text, which is why the expected states of TASK-2 end
        // in "rows " with nothing behind it. A missing tree manager reads the same.
        for (int32_t row = 0; mgr && row < mgr->GetRowCount(); ++row) {
            IControlView* view = mgr->GetRowWidget(row);
            InterfacePtr<IControlView> edit(view->FindWidget(kinKARNUITDRowValueWidgetID, 1));
            InterfacePtr<IEditBoxAttributes> attributes(edit, IID_IEDITBOXATTRIBUTES);
            // The mark comes only from the edit box's own read-only attribute. A row with
            // description "EUR to GBP rate used" and value "0.86" becomes "EUR to GBP rate
            // used=0.86 (read-only)".
            out += (out.empty() ? "" : ", ") + value(view, kinKARNUITDRowDescriptionWidgetID) + "=" +
                   value(view, kinKARNUITDRowValueWidgetID) + (attributes && attributes->GetReadOnly() ? " (read-only)" : "");
        }
        return out;
    }
    // Writes everything a mode can change into one line in a fixed order, so a single comparison
    // with the table catches a widget that appears, vanishes or changes its state. The separators
    // and the order must match the texts in kModeCases.
    static std::string state(IDialog& dialog) {
        return "ok " + button(dialog, kOKButtonWidgetID) + "; cancel " + button(dialog, kCancelButtonWidgetID) +
               "; first " + box(dialog, kinKARNUITDFirstCheckBoxWidgetID) + "; second " +
               box(dialog, kinKARNUITDSecondCheckBoxWidgetID) + "; tree " +
               shown(dialog, kinKARNUITDStructureTreeWidgetID) + "; choice " + shown(dialog, kinKARNUITDChoiceWidgetID) +
               "; note " + shown(dialog, kinKARNUITDNoteLabelWidgetID) + "/" + shown(dialog, kinKARNUITDNoteWidgetID) +
               "; rows " + rows(dialog);
    }
    static double right(IDialog& dialog, WidgetID id) { return widget(dialog, id)->GetFrame().Right(); }
    static double left(IDialog& dialog, WidgetID id) { return widget(dialog, id)->GetFrame().Left(); }

    // Declared before the panel, so it is destroyed after it and the server outlives the panel's
    // reference.
    SampleServer sample;
    InterfacePtr<IControlView> panel;
};

// One row of the table below: the mode, the task, whether a document is opened before the dialog,
// and the full text state() must give.
struct ModeCase {
    Utils::DetailsDialogMode mode;
    const char* task;
    bool frontDocument;
    const char* expected;
};

// The cases are chosen in pairs that differ in one condition. Accepting TASK-2 offers both boxes,
// while TASK-1 has no document and gets them greyed and unticked. TASK-1's values take typing when
// it is returned or completed but not when it is shown or accepted, and TASK-3's value is
// read-only even on return. Completing shows the note for TASK-2 only, and without a front
// document the whole save part is disabled.
const ModeCase kModeCases[] = {
    {Utils::ShowDetails, "TASK-1", false,
     "ok -; cancel Close; first -; second -; tree -; choice -; note -/-; rows Section approved=false (read-only), "
     "Comment for the layout team= (read-only)"},
    {Utils::AcceptTask, "TASK-2", false,
     "ok Accept; cancel Cancel; first [x] Open the task's document; second [x] Go to the task in the publication "
     "view; tree -; choice -; note -/-; rows "},
    {Utils::AcceptTask, "TASK-1", false,
     "ok Accept; cancel Cancel; first disabled [ ] Open the task's document; second disabled [ ] Go to the task in "
     "the publication view; tree -; choice -; note -/-; rows Section approved=false (read-only), Comment for the "
     "layout team= (read-only)"},
    {Utils::ReturnTask, "TASK-1", false,
     "ok Return; cancel Cancel; first -; second -; tree -; choice -; note -/-; rows Section approved=false, Comment "
     "for the layout team="},
    {Utils::ReturnTask, "TASK-3", false,
     "ok Return; cancel Cancel; first -; second -; tree -; choice -; note -/-; rows EUR to GBP rate used=0.86 "
     "(read-only)"},
    {Utils::CompleteTask, "TASK-1", true,
     "ok Completed; cancel Cancel; first [x] Save the front document to the server; second [ ] Close the document "
     "and delete its file after the save; tree on; choice on; note -/-; rows Section approved=false, Comment for the "
     "layout team="},
    {Utils::CompleteTask, "TASK-2", true,
     "ok Completed; cancel Cancel; first [x] Save the front document to the server; second [ ] Close the document "
     "and delete its file after the save; tree on; choice on; note on/on; rows "},
    {Utils::CompleteTask, "TASK-3", false,
     "ok Completed; cancel Cancel; first disabled [ ] Save the front document to the server; second disabled [ ] "
     "Close the document and delete its file after the save; tree disabled; choice disabled; note -/-; rows EUR to "
     "GBP rate used=0.86 (read-only)"},
};

TEST_F(TaskDetail, EachModeShowsItsButtonsBoxesAndWhichValuesTakeTyping) {
    for (const ModeCase& one : kModeCases) {
        SCOPED_TRACE(std::string(one.task) + " in mode " + std::to_string(one.mode));
        UIDRef document;
        if (one.frontDocument) document = openDocument();
        std::string seen;
        // Starts as true because TASK-2 has no rows to type into. Its expected text has no
        // "(read-only)" either, so both sides of the later comparison are true.
        bool typed = true;
        show(one.mode, task(one.task), [&](IDialog& dialog) {
            // The state is read before anything is typed, otherwise the typed text would turn up
            // among the values.
            seen = state(dialog);
            InterfacePtr<ITreeViewMgr> mgr(widget(dialog, kinKARNUITDVariablesWidgetID), IID_ITREEVIEWMGR);
            if (mgr->GetRowCount() > 0)
                typed = UserDriver::SetText(mgr->GetRowWidget(0), kinKARNUITDRowValueWidgetID, PMString("typed"));
            UserDriver::Click(dialog, kCancelButtonWidgetID);
        });
        EXPECT_EQ(seen, one.expected);
        EXPECT_EQ(typed, std::string(one.expected).find("(read-only)") == std::string::npos)
            << "typing reaches exactly the editable values";
        // The document is closed before the next case, since the last one expects the save part
        // disabled for want of a front document.
        if (!document.IsNull()) LayoutHelper::CloseDocument(document);
    }
}

// Runs the accept action from the panel instead of calling the dialog directly, so it also covers
// what happens after OK: the lock on the server, the opened document and the selection in the
// publication view. The driver only clicks OK because both boxes are already ticked for TASK-2.
TEST_F(TaskDetail, AcceptingWithBothBoxesOpensTheTasksDocumentAndSelectsItsPageInThePublicationView) {
    ui().SetDialogDriver(kinKARNTaskDetailDialogResourceID,
                         [](IDialog& dialog) { UserDriver::Click(dialog, kOKButtonWidgetID); });
    ASSERT_TRUE(choose(kinKARNTaskAcceptActionID, "Layout approval"));
    EXPECT_EQ(serverState("TASK-2"), "locked by editor");
    const std::vector<std::string> names = openDocumentNames();
    // The size is asserted before names[0] is read, and it also shows that the document was opened
    // just once.
    ASSERT_EQ(names.size(), 1u);
    EXPECT_EQ(names[0], "footwear-actual.indd");
    // The publication view selects the planned page PG-1 the task links to, not the actual page
    // AP-PG-1 that the document holds.
    EXPECT_EQ(dtpKARNPublicationViewUtils::getSelection(), dtpKARNObjectRef(L"PG-1", L"Planned Page"));
    // The message behind the check is evaluated only when the check fails, so front() is not
    // called on an empty list.
    EXPECT_TRUE(alerts().empty()) << alerts().front().message;
}

TEST_F(TaskDetail, ReturningSendsTheEditedValuesAndCancelSendsNothing) {
    lockForEditor("TASK-1");
    // The lock was set on the server alone. The panel's list is read again here, before the return
    // action is chosen on the task.
    dtpTaskTreeController::it().updateTasks();
    // Cancelled after an edit: the panel's answer is false and nothing goes to the server.
    const std::size_t releases = sample.server->requests().forOperation("releaseTask").size();
    ui().SetDialogDriver(kinKARNTaskDetailDialogResourceID, [](IDialog& dialog) {
        InterfacePtr<ITreeViewMgr> mgr(widget(dialog, kinKARNUITDVariablesWidgetID), IID_ITREEVIEWMGR);
        ASSERT_EQ(mgr->GetRowCount(), 2);
        ASSERT_TRUE(UserDriver::SetText(mgr->GetRowWidget(0), kinKARNUITDRowValueWidgetID, PMString("maybe")));
        // The result is set to true just before Cancel is clicked, so the false expected below
        // must come from Cancel itself and not from a default.
        Utils::setDialogResult(true);
        UserDriver::Click(dialog, kCancelButtonWidgetID);
    });
    // The same driver serves twice: here for the dialog's own answer, and in the next step through
    // the panel's action, where the request count and the lock on the server show that nothing was
    // sent.
    EXPECT_FALSE(Utils::showDetailsDialog(Utils::ReturnTask, task("TASK-1")));
    ASSERT_TRUE(choose(kinKARNTaskReturnActionID, "Proofreading"));
    EXPECT_EQ(sample.server->requests().forOperation("releaseTask").size(), releases);
    EXPECT_EQ(serverState("TASK-1"), "locked by editor");

    // Replaces the cancelling driver. The edit made there was "maybe", so the "true" looked for in
    // the request can only come from this second dialog.
    ui().SetDialogDriver(kinKARNTaskDetailDialogResourceID, [](IDialog& dialog) {
        InterfacePtr<ITreeViewMgr> mgr(widget(dialog, kinKARNUITDVariablesWidgetID), IID_ITREEVIEWMGR);
        ASSERT_EQ(mgr->GetRowCount(), 2);
        ASSERT_TRUE(UserDriver::SetText(mgr->GetRowWidget(0), kinKARNUITDRowValueWidgetID, PMString("true")));
        UserDriver::Click(dialog, kOKButtonWidgetID);
    });
    ASSERT_TRUE(choose(kinKARNTaskReturnActionID, "Proofreading"));
    const std::vector<karnsim::CapturedRequest> sent = sample.server->requests().forOperation("releaseTask");
    // Exactly one more request than before, which also makes back() the one to look at.
    ASSERT_EQ(sent.size(), releases + 1);
    const std::string& body = sent.back().body;
    EXPECT_NE(body.find("<name>approved</name>"), std::string::npos) << body;
    EXPECT_NE(body.find("<value>true</value>"), std::string::npos) << body;
    EXPECT_EQ(body.find("<name>comment</name>"), std::string::npos) << "an empty value is not sent\n" << body;
    // Returning gives the lock up as well: a remaining lockedBy would add " by editor" to the
    // text.
    EXPECT_EQ(serverState("TASK-1"), "open");
}

// The row of the tree whose text holds the words, opening closed rows until one does; -1 when
// none does.
int32_t rowOf(IDialog& dialog, WidgetID id, const std::string& words) {
    // Works on the text snapshot of the tree, where line n stands for row n. A closed row is known
    // by "-" as its first character after the indent.
    InterfacePtr<IControlView> tree(dialog.FindWidget(id));
    // Each pass opens at most one row and then takes a new snapshot, because opening a row shifts
    // the numbers of those below it. If the words are inside a closed group, the first pass finds
    // no match and opens the first closed row, and the next pass sees its children. The limit of
    // 20 ends the search in a tree that keeps offering closed rows.
    for (int pass = 0; pass < 20; ++pass) {
        std::istringstream lines(ViewPicture::TreeSnapshot(tree));
        std::string line;
        int32_t closed = -1;
        for (int32_t row = 0; std::getline(lines, line); ++row) {
            // The whole visible tree is searched before anything is opened, since the expansion
            // comes only after the loop over the lines. A row already in sight is returned at
            // once, even when it is closed itself.
            if (line.find(words) != std::string::npos) return row;
            const std::size_t first = line.find_first_not_of(' ');
            if (closed < 0 && first != std::string::npos && line[first] == '-') closed = row;
        }
        // Stops when nothing is left to open or when a row cannot be opened, which would otherwise
        // be tried again in every pass.
        if (closed < 0 || !UserDriver::ExpandTreeRow(dialog.GetDialogView(), id, closed)) break;
    }
    ADD_FAILURE() << "no row " << words << "\n" << ViewPicture::TreeSnapshot(tree);
    return -1;
}

// A document kept in a file, bound to the server's context and workspace, completed with a save
// below the footwear range chosen in the tree.
TEST_F(TaskDetail, CompletingWithASaveSavesTheDocumentBelowTheChosenObjectAndCompletesTheTask) {
    lockForEditor("TASK-1");
    dtpTaskTreeController::it().updateTasks();
    const UIDRef document = openDocument();
    const std::string file = env.GetFolder() + "/proofread.indd";
    // The document needs a file before the task is completed, because the dialog does not save to
    // the server a document that was never saved to disk.
    ASSERT_EQ(LayoutHelper::SaveDocumentAs(document, IDFile(file)), kSuccess);
    InterfacePtr<IinKARNLogicDocCmd> facade(document, IID_IINKARNLOGICDOCCMD);
    ASSERT_TRUE(facade);
    dtpKARNDocDataHolder data = facade->getDocData();
    data.context = dtpContextID(L"EN");
    data.workspace = dtpWorkspaceID(L"Main");
    // A value set only so that it can be recognised: it must still be there after the save to the
    // server has written the new object into the document's data.
    data.dropVersions = {L"V-UK"};
    facade->setDocData(data, false);
    ASSERT_TRUE(inKARNUIUtils::saveDocument(document));

    // Counted after the preparation, so only the write set off by the dialog is measured.
    const std::size_t written = sample.server->requests().forOperation("documentWrite").size();
    ui().SetDialogDriver(kinKARNTaskDetailDialogResourceID, [](IDialog& dialog) {
        ASSERT_TRUE(UserDriver::ChooseDropDownEntry(dialog, kinKARNUITDChoiceWidgetID, PMString("Document and page data")));
        // The row number holds only while the tree stays as it is, so it is looked up right before
        // the selection and after the kind of save is chosen.
        const int32_t row = rowOf(dialog, kinKARNUITDStructureTreeWidgetID, "Footwear");
        ASSERT_GE(row, 0);
        ASSERT_TRUE(UserDriver::SelectTreeRow(dialog.GetDialogView(), kinKARNUITDStructureTreeWidgetID, row));
        UserDriver::Click(dialog, kOKButtonWidgetID);
    });
    ASSERT_TRUE(choose(kinKARNTaskCompleteActionID, "Proofreading"));
    EXPECT_TRUE(alerts().empty()) << alerts().front().message;
    EXPECT_EQ(sample.server->requests().forOperation("documentWrite").size(), written + 1);
    // The data are read again through the same interface. That works because the second box is
    // left unticked, so the document is still open after the save.
    const dtpKARNDocDataHolder saved = facade->getDocData();
    ASSERT_FALSE(saved.object.objectID.empty()) << "the document names the object the server made";
    EXPECT_EQ(saved.dropVersions, std::vector<std::wstring>{L"V-UK"}) << "the document's own data stay";
    const std::string id = dtpKARNStringUtils::toUTF8(saved.object.objectID);
    // Both halves are checked: the footwear range must link to the new id, and an object with that
    // id must exist. A link alone, or an object saved in some other place, is not enough.
    const bool belowFootwear = sample.server->state().catalogue.read([&](const karnsim::Catalogue& catalogue) {
        const karnsim::CatalogueObject* parent = catalogue.findObject("CL-FOOT");
        bool found = false;
        for (const karnsim::ChildLink& child : parent->children) found = found || child.id == id;
        return found && catalogue.findObject(id) != nullptr;
    });
    EXPECT_TRUE(belowFootwear) << id;
    // Completing ends in "released", whereas returning a task ends in "open".
    EXPECT_EQ(serverState("TASK-1"), "released");
}

// The server refuses a page template saved below nothing: the task is not completed without it.
TEST_F(TaskDetail, ASaveTheServerRefusesLeavesTheTaskWithTheUser) {
    lockForEditor("TASK-1");
    dtpTaskTreeController::it().updateTasks();
    const UIDRef document = openDocument();
    ASSERT_EQ(LayoutHelper::SaveDocumentAs(document, IDFile(env.GetFolder() + "/refused.indd")), kSuccess);
    ui().SetDialogDriver(kinKARNTaskDetailDialogResourceID, [](IDialog& dialog) {
        // No row of the tree is selected, which is what leaves the template without a parent. The
        // save box is ticked from the start, so OK asks for the save.
        ASSERT_TRUE(UserDriver::ChooseDropDownEntry(dialog, kinKARNUITDChoiceWidgetID, PMString("Page template")));
        UserDriver::Click(dialog, kOKButtonWidgetID);
    });
    ASSERT_TRUE(choose(kinKARNTaskCompleteActionID, "Proofreading"));
    EXPECT_FALSE(alerts().empty()) << "the refusal is told";
    EXPECT_EQ(serverState("TASK-1"), "locked by editor");
    // The sample server belongs to this one test and nothing before this point releases a task, so
    // the count can be compared with zero instead of an earlier figure.
    EXPECT_EQ(sample.server->requests().forOperation("releaseTask").size(), 0u);
}

TEST_F(TaskDetail, TheVariablesListTracesItsRowsUnderItsCategoryAndNothingIsMissing) {
    // The task is fetched before the capture starts, so the log text holds only what showing and
    // closing the dialog writes.
    const dtpTaskInfo shown = task("TASK-1");
    const std::string logged = loggedWhile([&] {
        show(Utils::ReturnTask, shown, [](IDialog& dialog) { UserDriver::Click(dialog, kCancelButtonWidgetID); });
    });
    EXPECT_NE(logged.find("DBG KARNtask("), std::string::npos) << logged;
    EXPECT_NE(logged.find("widget manager made"), std::string::npos) << logged;
    EXPECT_NE(logged.find("row 4151"), std::string::npos) << logged;
    EXPECT_EQ(logged.find("software assert"), std::string::npos) << logged;
}

TEST_F(TaskDetail, EveryKeyTheDialogShowsHasItsText) {
    for (const char* key : {"0xa7b00kinKARNUITDCloseKey", "0xa7b00kinKARNUITDAcceptKey", "0xa7b00kinKARNUITDReturnKey",
                            "0xa7b00kinKARNUITDCompletedKey", "0xa7b00kinKARNUITDOpenDocKey",
                            "0xa7b00kinKARNUITDGotoInPubViewKey", "0xa7b00kinKARNUITDSaveDocKey",
                            "0xa7b00kinKARNUITDCloseAndDeleteKey", "0xa7b00kinKARNUITDNoteKey",
                            "0xa7b00kinKARNUITDDialogTitleKey", "0xa7b00kinKARNUISave2DiskB4DBkey"}) {
        // A key that comes back from the translation unchanged is taken as one without a text.
        PMString text(std::string_view(key), true);
        text.Translate();
        EXPECT_NE(text.GetPlatformString(), key);
    }
    for (int32_t resource : {kinKARNTaskDetailDialogResourceID, kinKARNUITaskDetailRowResourceID})
        EXPECT_NE(ui().GetViewResource(resource), nullptr) << resource;
}

TEST_F(TaskDetail, ADocumentNeverSavedToDiskIsNotSavedAndTheTaskStays) {
    lockForEditor("TASK-1");
    dtpTaskTreeController::it().updateTasks();
    // The document is open but has no file on disk. Since the save box starts ticked when there is
    // a front document, a plain OK is enough to ask for the save.
    openDocument();
    const std::size_t written = sample.server->requests().forOperation("documentWrite").size();
    ui().SetDialogDriver(kinKARNTaskDetailDialogResourceID,
                         [](IDialog& dialog) { UserDriver::Click(dialog, kOKButtonWidgetID); });
    ASSERT_TRUE(choose(kinKARNTaskCompleteActionID, "Proofreading"));
    // Asserted because the first alert is read below, and because the user should be told once,
    // not twice.
    ASSERT_EQ(alerts().size(), 1u);
    PMString unsaved(std::string_view("0xa7b00kinKARNUISave2DiskB4DBkey"), true);
    unsaved.Translate();
    EXPECT_NE(alerts()[0].message.find(unsaved.GetPlatformString()), std::string::npos) << alerts()[0].message;
    // The request to save must not stay set after the refusal, as it is static and would outlast
    // the dialog.
    EXPECT_FALSE(dtpSaveDocToDBWidgetSupport::sDoSave);
    EXPECT_EQ(sample.server->requests().forOperation("documentWrite").size(), written);
    EXPECT_EQ(serverState("TASK-1"), "locked by editor") << "the panel's answer was no";
}

TEST_F(TaskDetail, TheKindOfSaveAndTheSaveBoxDecideWhetherCloseAndDeleteMayBeChosen) {
    // Needed before the dialog opens: without a front document the save part is disabled and none
    // of the steps below could be played.
    openDocument();
    std::vector<std::string> seen;
    show(Utils::CompleteTask, task("TASK-1"), [&](IDialog& dialog) {
        const auto look = [&] {
            // Twelve characters are enough to tell the states apart: "[x] Close th" for a ticked
            // box that can be used, and "disabled [ ]" for a greyed one, where the cut falls right
            // after the tick.
            seen.push_back(shown(dialog, kinKARNUITDStructureTreeWidgetID) + " " +
                           shown(dialog, kinKARNUITDChoiceWidgetID) + " " +
                           box(dialog, kinKARNUITDSecondCheckBoxWidgetID).substr(0, 12));
        };
        // Ticked first, so that the next look shows the tick being taken away by "Page data" and
        // not just the box being greyed.
        ASSERT_TRUE(UserDriver::SetCheckBox(dialog, kinKARNUITDSecondCheckBoxWidgetID, true));
        look();
        ASSERT_TRUE(UserDriver::ChooseDropDownEntry(dialog, kinKARNUITDChoiceWidgetID, PMString("Page data")));
        look();
        // "Page template" makes the box available again but does not bring back the tick it lost.
        ASSERT_TRUE(UserDriver::ChooseDropDownEntry(dialog, kinKARNUITDChoiceWidgetID, PMString("Page template")));
        look();
        // Ticked once more before the save box is cleared, so that the loss of the tick can be
        // seen for this cause as well.
        ASSERT_TRUE(UserDriver::SetCheckBox(dialog, kinKARNUITDSecondCheckBoxWidgetID, true));
        ASSERT_TRUE(UserDriver::SetCheckBox(dialog, kinKARNUITDFirstCheckBoxWidgetID, false));
        look();
        // Ticking the save again enables the tree, the drop-down and the box, and again the second
        // box stays unticked until the user ticks it.
        ASSERT_TRUE(UserDriver::SetCheckBox(dialog, kinKARNUITDFirstCheckBoxWidgetID, true));
        look();
        UserDriver::Click(dialog, kCancelButtonWidgetID);
    });
    EXPECT_EQ(seen, (std::vector<std::string>{"on on [x] Close th", "on on disabled [ ]", "on on [ ] Close th",
                                              "disabled disabled disabled [ ]", "on on [ ] Close th"}));
}

TEST_F(TaskDetail, WithoutAFrontDocumentACompletionIsConfirmedWithItsNote) {
    std::string note;
    // No document is opened in this test, so there is nothing to save and OK only confirms the
    // completion.
    const bool confirmed = show(Utils::CompleteTask, task("TASK-2"), [&](IDialog& dialog) {
        note = box(dialog, kinKARNUITDFirstCheckBoxWidgetID);
        ASSERT_TRUE(UserDriver::SetText(dialog, kinKARNUITDNoteWidgetID, PMString("Layout looks right")));
        UserDriver::Click(dialog, kOKButtonWidgetID);
    });
    EXPECT_EQ(note, "disabled [ ] Save the front document to the server");
    EXPECT_TRUE(confirmed);
    // The note is read after the dialog has closed, so it must be kept outside the dialog's
    // widgets.
    EXPECT_EQ(Utils::getNote(), L"Layout looks right");
    EXPECT_FALSE(dtpSaveDocToDBWidgetSupport::sDoSave);
}

TEST_F(TaskDetail, ResizedTheDialogKeepsTwoColumnsWhileTheTreeShowsAndOneOtherwise) {
    std::vector<double> edges;
    show(Utils::CompleteTask, task("TASK-2"), [&](IDialog& dialog) {
        // Adds seven edges per call, so the expected list holds seven values before the resize and
        // seven after. The columns end 5 before the middle and start 5 after it: with the tree's
        // right edge at 610 and the name's left edge at 10 the middle is 600 / 2 = 300, giving 295
        // and 305. At 810 it is 400, giving 395 and 405. The note's right edge stays at 295 in
        // both.
        const auto measure = [&] {
            edges.insert(edges.end(), {right(dialog, kinKARNUITDNameWidgetID), right(dialog, kinKARNUITDDescriptionWidgetID),
                                       right(dialog, kinKARNUITDVariablesWidgetID), right(dialog, kinKARNUITDNoteWidgetID),
                                       left(dialog, kinKARNUITDStructureTreeWidgetID), left(dialog, kinKARNUITDChoiceWidgetID),
                                       right(dialog, kinKARNUITDStructureTreeWidgetID)});
        };
        measure();
        ASSERT_TRUE(UserDriver::ResizePanel(dialog.GetDialogView(), PMPoint(820, 500)));
        measure();
        // The button keeps its distance of 10 from the right and bottom edges: 820 - 810 and 500 -
        // 490.
        EXPECT_EQ(right(dialog, kOKButtonWidgetID), 810);
        EXPECT_EQ(widget(dialog, kOKButtonWidgetID)->GetFrame().Bottom(), 490);
        UserDriver::Click(dialog, kCancelButtonWidgetID);
    });
    // The middle is half the span from the name's left edge to the tree's right edge.
    EXPECT_EQ(edges, (std::vector<double>{295, 295, 295, 295, 305, 305, 610, 395, 395, 395, 295, 405, 405, 810}));

    std::vector<double> single;
    // Returning a task hides the tree, so the name takes the full width up to 610, where the tree
    // ended in the other mode, and follows the resize to 810.
    show(Utils::ReturnTask, task("TASK-1"), [&](IDialog& dialog) {
        single.push_back(right(dialog, kinKARNUITDNameWidgetID));
        ASSERT_TRUE(UserDriver::ResizePanel(dialog.GetDialogView(), PMPoint(820, 500)));
        single.push_back(right(dialog, kinKARNUITDNameWidgetID));
        single.push_back(right(dialog, kinKARNUITDVariablesWidgetID));
        UserDriver::Click(dialog, kCancelButtonWidgetID);
    });
    EXPECT_EQ(single, (std::vector<double>{610, 810, 810}));
}

TEST_F(TaskDetail, PicturesOfTheAcceptAndCompleteModes) {
    // Values to show: one to fill in, one only to read.
    ASSERT_TRUE(sample.server->state().catalogue.modify([](karnsim::Catalogue& c) {
        c.findTask("TASK-2")->variables = {{"approved", 1, "", "Layout approved", 82},
                                           {"pages", 0, "1", "Pages of the layout", 68}};
    }));
    // The task is fetched anew in each call, after the variables were put into the catalogue. The
    // flag starts as false, so a dialog that does not come up counts as a picture not written.
    const auto picture = [&](Utils::DetailsDialogMode mode, const std::string& name) {
        bool written = false;
        show(mode, task("TASK-2"), [&](IDialog& dialog) {
            // The picture has to be taken before the click, while the dialog is still open.
            written = ViewPicture::WritePNG(dialog.GetDialogView(), std::string(KARN_TEST_OUTPUT_DIR) + "/" + name);
            UserDriver::Click(dialog, kCancelButtonWidgetID);
        });
        return written;
    };
    EXPECT_TRUE(picture(Utils::AcceptTask, "taskdetail-accept.png"));
    // Opened only after the accept picture, so that the complete mode is drawn with its save part
    // enabled.
    openDocument();
    EXPECT_TRUE(picture(Utils::CompleteTask, "taskdetail-complete.png"));
}

}  // namespace
}  // namespace inkarnuitaskdetaildialogtest
