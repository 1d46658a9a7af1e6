// A dialog that shows a flat list through the dialog-list adapter and widget manager: its
// rows come from its controller, a double click on a row closes it through the closeable
// observer, and a failed validation keeps it open with the field selected. The int-path
// hierarchy answers of the adapter ride along.

#include "generic/dtpLog.h"
#include "host/cmd/CommandProcessor.h"
#include "host/core/InterfacePtr.h"
#include "host/core/ObjectModel.h"
#include "host/doc/testsupport/DocumentSession.h"
#include "host/session/Session.h"
#include "host/ui/IControlData.h"
#include "host/ui/IControlView.h"
#include "host/ui/IDialog.h"
#include "host/ui/ITreeView.h"
#include "host/ui/UIClasses.h"
#include "host/ui/UIState.h"
#include "host/ui/UserDriver.h"
#include "host/ui/ViewPicture.h"
#include "indesign/logicCode/inKARNLogicRegistration.h"
#include "indesign/uiCode/inKARNUIIntNodeID.h"
#include "indesign/uiCode/inKARNUIListTreeDialogController.h"
#include "indesign/uiCode/inKARNUIRegistration.h"
#include "tests/generic/LoggedOutput.h"

#include <gtest/gtest.h>

namespace inkarnuilisttreedialogtest {
namespace {

// The view texts below are plain strings and spell these IDs out as literals, so a changed value
// here has to be changed there too: 0x7e70 is the `controller` of the dialog.
constexpr ImplementationID kPickControllerImpl{0x7e70};
constexpr int32_t kDialogID = 7070;
// The node type of the rows is the same number as the view that describes a row, "view 7071" in
// kRow.
constexpr int32_t kRowType = 7071;
constexpr WidgetID kList{0x7e71}, kRowText{0x7e72}, kNameField{0x7e73};

// What the controller saw, for the test to read.
struct Seen {
    // The defaults describe a valid list of three rows. A test that needs something else changes
    // them before Run, since the controller reads them while the dialog is open.
    size_t rows = 3;
    bool valid = true;
    std::vector<WidgetID> applied;
    std::vector<int32_t> sequenceDepths;
    std::vector<std::string> names;
};
// Global because the object model creates the controller from its registered ID, which leaves the
// test no instance to pass data to or read from. The fixture's constructor resets it, so nothing
// carries over from one test to the next.
Seen seen;

class PickController : public inKARNUIListTreeDialogController {
public:
    using inKARNUIListTreeDialogController::inKARNUIListTreeDialogController;
    int32_t getNodeType() const override { return kRowType; }
    std::size_t getNumChildren() const override { return seen.rows; }
    // Accepts rows only: the root has an empty path and a deeper node more than one entry, and
    // both are refused with false. The node with path {1} puts "Row 1" into the row's static text.
    bool applyNodeIDToWidget(const NodeID& node, IControlView* widget, int32_t) override {
        const inKARNUIIntNodeID* row = inKARNUIIntNodeID::From(node);
        if (!row || row->getPath().size() != 1) return false;
        InterfacePtr<IControlView> text(widget->FindWidget(kRowText, 9999));
        InterfacePtr<ITextControlData> data(text, IID_ITEXTCONTROLDATA);
        if (data) data->SetString(PMString(("Row " + std::to_string(row->getPath()[0])).c_str()), false);
        return true;
    }
    // kDefaultWidgetId is the answer for "all fields valid"; another ID names the field that the
    // dialog selects while it stays open.
    WidgetID ValidateDialogFields(IActiveContext*) override { return seen.valid ? kDefaultWidgetId : kNameField; }
    // The sequence depth and the name are recorded here because the depth can be seen only during
    // the call; it is back at 0 once the dialog has closed.
    void ApplyDialogFields(IActiveContext*, WidgetID widget) override {
        seen.applied.push_back(widget);
        seen.sequenceDepths.push_back(Session::Current()->GetCommandProcessor().GetSequenceDepth());
        seen.names.push_back(GetName().GetPlatformString());
    }
};

// The label is a string key: "pick.strings" in the fixture translates 0x7e00kPickTitle to "Pick a
// row", the name the double click test expects.
const char* const kDialog =
    "view 7070\n"
    "dialog 0 frame 0 0 300 200 label \"0x7e00kPickTitle\" controller 0x7e70 observer 0xa7b48\n"
    "  textedit 0x7e73 frame 10 10 200 20\n"
    "  treeview 0x7e71 frame 10 40 280 150 adapter 0xa7b1a widgetmgr 0xa7b1c\n";
const char* const kRow =
    "view 7071\n"
    "row 0x7e74 frame 0 0 280 20 eventhandler 0xa7b49\n"
    "  statictext 0x7e72 frame 0 0 200 20\n";

class ListDialog : public ::testing::Test {
protected:
    // The log and `seen` are reset before anything can write to them. The controller's
    // implementation and the resources have to be in place before Run creates a dialog, because
    // the dialog text refers to the controller by its ID.
    ListDialog() {
        seen = Seen();
        dtpLog::resetInstance();
        ObjectModel& model = session().GetObjectModel();
        RegisterUIClasses(model);
        EXPECT_TRUE(session().LoadPlugIn("inKARNLogic", &registerInKARNLogic));
        EXPECT_TRUE(session().LoadPlugIn("inKARNUI", &registerInKARNUI)) << session().GetLoadFault();
        model.RegisterImplementation(kPickControllerImpl, "pick", &MakeImplementation<PickController>);
        std::string fault;
        EXPECT_TRUE(ui().LoadPlugInResources({{"pick.view", kDialog},
                                               {"pickrow.view", kRow},
                                               {"pick.strings", "0x7e00kPickTitle = Pick a row\n"}},
                                              fault))
            << fault;
    }
    // Runs while `env` still exists, as members are destroyed after the destructor's body. The log
    // is reset last, so it also drops what the shutdown reports.
    ~ListDialog() override {
        session().Shutdown();
        dtpLog::resetInstance();
    }
    Session& session() { return env.GetSession(); }
    UIState& ui() { return *UIState::Current(); }
    // Opens the dialog with waiting and lets the driver act on it.
    void Run(std::function<void(IDialog&)> driver) {
        // The driver has to be set before Open(true), which returns only when the dialog is done.
        // A failing ASSERT in here leaves Run alone and not the calling test, which then checks
        // its starting values.
        ui().SetDialogDriver(kDialogID, std::move(driver));
        InterfacePtr<IDialog> dialog(ui().CreateNewDialog(kDialogID));
        ASSERT_TRUE(dialog);
        dialog->Open(true);
    }
    static InterfacePtr<IControlView> Tree(IDialog& dialog) { return InterfacePtr<IControlView>(dialog.FindWidget(kList)); }

    docfixture::DocumentSession env;
};

TEST_F(ListDialog, ShowsOneRowPerControllerRow) {
    std::string rows;
    Run([&](IDialog& dialog) { rows = ViewPicture::TreeSnapshot(Tree(dialog)); });
    EXPECT_EQ(rows, "   Row 0\n   Row 1\n   Row 2\n");
}

TEST_F(ListDialog, AnEmptyListShowsNoRows) {
    seen.rows = 0;
    // Starts as something other than the expected empty string, so the test fails if the driver
    // never ran.
    std::string rows = "unset";
    Run([&](IDialog& dialog) { rows = ViewPicture::TreeSnapshot(Tree(dialog)); });
    EXPECT_EQ(rows, "");
}

TEST_F(ListDialog, ADoubleClickOnARowAppliesForTheRowInASequenceNamedAfterTheDialogAndCloses) {
    bool openAfter = true;
    Run([&](IDialog& dialog) {
        ViewPicture::TreeSnapshot(Tree(dialog));
        EXPECT_TRUE(UserDriver::DoubleClickTreeRow(dialog.GetDialogView(), kList, 1));
        openAfter = dialog.IsOpen();
    });
    EXPECT_FALSE(openAfter);
    // An ASSERT, because the next lines index the first element of the recorded vectors.
    ASSERT_EQ(seen.applied.size(), 1u);
    // 0x7e74 is the row widget in kRow, which every row is built from, so the ID tells that a row
    // was used but not which one.
    EXPECT_EQ(seen.applied[0], WidgetID(0x7e74)) << "applied for the row widget's ID";
    EXPECT_EQ(seen.sequenceDepths[0], 1);
    EXPECT_EQ(seen.names[0], "Pick a row");
    EXPECT_EQ(session().GetCommandProcessor().GetSequenceDepth(), 0) << "the sequence ends with the dialog";
    ASSERT_EQ(ui().GetDialogRecords().size(), 1u);
    EXPECT_EQ(ui().GetDialogRecords()[0].outcome, DialogRecord::Outcome::kClosed);
}

TEST_F(ListDialog, AFailedValidationKeepsTheDialogOpenWithTheFieldSelectedAndAppliesNothing) {
    seen.valid = false;
    bool openAfter = false;
    WidgetID focus;
    Run([&](IDialog& dialog) {
        ViewPicture::TreeSnapshot(Tree(dialog));
        UserDriver::DoubleClickTreeRow(dialog.GetDialogView(), kList, 2);
        openAfter = dialog.IsOpen();
        focus = dialog.GetFocus();
        // The refused double click left the dialog open, so the driver has to end it for
        // Open(true) to return. Open state and focus are read before that.
        dialog.CancelDialog();
    });
    EXPECT_TRUE(openAfter);
    EXPECT_EQ(focus, kNameField);
    EXPECT_TRUE(seen.applied.empty());
}

NodeID Node(int32_t type, std::vector<int32_t> path) { return inKARNUIIntNodeID::Create(type, dtpIntPath(std::move(path))); }

// Writes a node as type and path, for example "7071:[7]" for row 7 and "7071:[]" for the root; a
// node without an int path gives "invalid".
std::string PathOf(const NodeID& node) {
    const inKARNUIIntNodeID* intNode = inKARNUIIntNodeID::From(node);
    return intNode ? std::to_string(intNode->getTreeType()) + ":[" + intNode->getPath().toString() + "]" : "invalid";
}

TEST_F(ListDialog, TheAdapterAnswersByPathsBelowTheControllersRoot) {
    Run([&](IDialog& dialog) {
        InterfacePtr<ITreeViewHierarchyAdapter> adapter(Tree(dialog), IID_ITREEVIEWHIERARCHYADAPTER);
        ASSERT_TRUE(adapter);
        const NodeID root = adapter->GetRootNode();
        EXPECT_EQ(PathOf(root), "7071:[]");
        EXPECT_EQ(PathOf(adapter->GetGenericNodeID()), "3160:[]") << "the generic node has the list's own type";
        EXPECT_EQ(adapter->GetNumChildren(root), 3);
        EXPECT_EQ(adapter->GetNumChildren(Node(kRowType, {1})), 0) << "one level deep";
        EXPECT_EQ(PathOf(adapter->GetParentNode(root)), "invalid");
        EXPECT_EQ(PathOf(adapter->GetParentNode(Node(kRowType, {3}))), "7071:[]");
        EXPECT_EQ(PathOf(adapter->GetNthChild(root, -1)), "invalid");
        EXPECT_EQ(PathOf(adapter->GetNthChild(root, 7)), "7071:[7]") << "not compared with the count";
        // The index is the last path entry of a direct child: {2, 5} below {2} gives 5. A
        // grandchild {2, 5, 1} and the node itself are no direct children and give -1. The type 1
        // is not the list's own, and the answer comes from the paths all the same.
        EXPECT_EQ(adapter->GetChildIndex(Node(1, {2}), Node(1, {2, 5})), 5);
        EXPECT_EQ(adapter->GetChildIndex(Node(1, {2}), Node(1, {2, 5, 1})), -1);
        EXPECT_EQ(adapter->GetChildIndex(Node(1, {2}), Node(1, {2})), -1);
        EXPECT_EQ(adapter->GetNumChildren(NodeID()), 0);
    });
}

TEST_F(ListDialog, WithoutAListControllerAboveTheAdapterReportsAndAnswersEmpty) {
    // The same adapter and widget manager as in kDialog, but the panel around the tree names no
    // controller.
    const char* const kPanel =
        "view 7072\n"
        "panel 0 frame 0 0 300 200\n"
        "  treeview 0x7e75 frame 10 40 280 150 adapter 0xa7b1a widgetmgr 0xa7b1c\n";
    std::string fault;
    ASSERT_TRUE(ui().LoadPlugInResources({{"lonely.view", kPanel}}, fault)) << fault;
    InterfacePtr<IControlView> panel(ui().QueryPanel(7072));
    InterfacePtr<IControlView> tree(panel->FindWidget(WidgetID(0x7e75), 9999));
    std::string rows = "unset";
    // The snapshot is taken inside loggedWhile because the adapter reports when it is asked for
    // rows, not when the panel is created.
    const std::string logged = loggedWhile([&] { rows = ViewPicture::TreeSnapshot(tree); });
    EXPECT_EQ(rows, "");
    EXPECT_NE(logged.find("dlgController"), std::string::npos) << logged;
}

}  // namespace
}  // namespace inkarnuilisttreedialogtest
