// A tree view answered by one composite through the three bridges: its hierarchy and rows
// from the composite, its rows' observers attached, told and detached through it; without a
// composite every bridge reports and answers empty.

#include "generic/dtpLog.h"
#include "host/core/InterfacePtr.h"
#include "host/core/ObjectModel.h"
#include "host/doc/testsupport/DocumentSession.h"
#include "host/session/Session.h"
#include "host/ui/IControlView.h"
#include "host/ui/ITreeView.h"
#include "host/ui/UIClasses.h"
#include "host/ui/UIState.h"
#include "host/ui/UserDriver.h"
#include "host/ui/ViewPicture.h"
#include "indesign/logicCode/inKARNLogicRegistration.h"
#include "indesign/uiCode/IinKARNUITreeComposite.h"
#include "indesign/uiCode/inKARNControlWidgets.h"
#include "indesign/uiCode/inKARNPanelControlDataAdaptor.h"
#include "indesign/uiCode/inKARNUIIntNodeID.h"
#include "indesign/uiCode/inKARNUIRegistration.h"
#include "tests/generic/LoggedOutput.h"

#include <gtest/gtest.h>

namespace inkarnuitreecompositetest {
namespace {

// The panel and row texts below repeat these numbers as literals, for example 0x7e80 for the
// composite and 7081 for the row view, so a number changed here must be changed there too.
constexpr ImplementationID kCompositeImpl{0x7e80};
constexpr WidgetID kTree{0x7e81}, kRowName{0x7e82}, kRowCheck{0x7e83}, kBareTree{0x7e84};
constexpr int32_t kRowResource = 7081;

// The object model makes the composite through MakeImplementation, so the tests hold no pointer to
// it. What it was asked to do is counted here instead, outside the instance.
struct Seen {
    int attached = 0, detached = 0;
    std::vector<std::string> updates;
};
// Shared by the whole test program, so the fixture's constructor puts it back to zero before a
// test builds its tree.
Seen seen;

// Two nodes below the root, the first with two children of its own; each row a name and a
// check box that its observer watches.
class TwoLevels : public HostImpl<IinKARNUITreeComposite> {
public:
    explicit TwoLevels(HostObject& owner) : HostImpl<IinKARNUITreeComposite>(owner) {}
    IControlView* createWidgetForNode(const NodeID&) override { return UIState::Current()->BuildView(kRowResource); }
    // One type answers for all nodes, so rows differ in their text and indent but not in their
    // widgets.
    WidgetID getWidgetTypeForNode(const NodeID&) override { return WidgetID(kRowResource); }
    // Answers false for a node that does not carry an integer path, and leaves the widget
    // untouched. The path {0, 1} turns into the row text "node 0, 1", which the snapshots and the
    // recorded updates are compared with.
    bool applyNodeIDToWidget(const NodeID& node, IControlView* widget, int32_t) override {
        const inKARNUIIntNodeID* id = inKARNUIIntNodeID::From(node);
        if (!id) return false;
        inKARNTextWidget name(kRowName);
        // The text widget knows just its ID until it is activated on the row's panel data, so this
        // has to come before setString.
        name.activate(IControlViewIPanelControlDataAdaptor(widget));
        const std::string path = id->getPath().toString();
        // Widening character by character is enough here because the path text holds nothing but
        // digits, commas and blanks.
        name.setString(L"node " + std::wstring(path.begin(), path.end()), false);
        return true;
    }
    // Ten units for each level below the top: {0} has one element and gives 0, {0, 1} has two and
    // gives 10.
    PMReal getIndentForNode(const NodeID& node) override {
        const inKARNUIIntNodeID* id = inKARNUIIntNodeID::From(node);
        return id ? 10.0 * static_cast<double>(id->getPath().size() - 1) : 0.0;
    }
    // The empty path is the root. It and {0} have two children, and any other path has none, which
    // ends the tree at the second level.
    std::size_t getNumChildren(const dtpIntPath& path) override {
        if (path.empty()) return 2;
        return path == dtpIntPath({0}) ? 2 : 0;
    }
    // An arbitrary number that nothing else here uses, so finding it as the root's tree type shows
    // that it came from the composite.
    int32_t getNodeType() override { return 900; }
    void attachNodeObserver(IObserver* observer) override {
        ++seen.attached;
        // The observer's own row supplies the panel data, so it is attached to the check box of
        // that row and not to one of another row.
        inKARNCheckBoxWidget(kRowCheck).attachObserver(TreeViewNodeObserverIPanelControlDataAdaptor(observer));
    }
    void detachNodeObserver(IObserver* observer) override {
        ++seen.detached;
        inKARNCheckBoxWidget check(kRowCheck);
        check.attachObserver(TreeViewNodeObserverIPanelControlDataAdaptor(observer));
        check.detachObserver(TreeViewNodeObserverIPanelControlDataAdaptor(observer));
    }
    // Reads the name from the row the observer sits on. The recorded text therefore tells which
    // row's observer was called, not just that one was.
    void nodeObserverUpdate(IObserver* observer, ClassID, ISubject*, PMIID, void*) override {
        inKARNTextWidget name(kRowName);
        name.activate(TreeViewNodeObserverIPanelControlDataAdaptor(observer));
        std::wstring text = name.getString();
        seen.updates.emplace_back(text.begin(), text.end());
    }
};

// The two tree views differ, apart from ID and position, in one entry: the first has interface
// 0xa7b0e answered by 0x7e80, the test's composite. The second lacks it and serves as the tree
// without a composite.
const char* const kPanel =
    "view 7080\n"
    "panel 0 frame 0 0 300 300\n"
    "  treeview 0x7e81 frame 0 0 300 140 adapter 0xa7b26 widgetmgr 0xa7b25 interface 0xa7b0e 0x7e80\n"
    "  treeview 0x7e84 frame 0 150 300 140 adapter 0xa7b26 widgetmgr 0xa7b25\n";
// The check box 0x7e83 and the text 0x7e82 are the widgets the composite looks up by kRowCheck and
// kRowName.
const char* const kRow =
    "view 7081\n"
    "row 0 frame 0 0 300 20 observer 0xa7b27 interface 0x671 0x1F22\n"
    "  checkbox 0x7e83 frame 0 0 18 20\n"
    "  statictext 0x7e82 frame 20 0 200 20\n"
    "  button 0x61E frame 280 2 16 16 eventhandler 0xa7b08 interface 0xa7b00 0x1F23\n";

class Composite : public ::testing::Test {
protected:
    Composite() {
        seen = Seen();
        dtpLog::resetInstance();
        ObjectModel& model = session().GetObjectModel();
        RegisterUIClasses(model);
        EXPECT_TRUE(session().LoadPlugIn("inKARNLogic", &registerInKARNLogic));
        EXPECT_TRUE(session().LoadPlugIn("inKARNUI", &registerInKARNUI)) << session().GetLoadFault();
        // Registered before the panel is built, because kPanel names this implementation for its
        // first tree.
        model.RegisterImplementation(kCompositeImpl, "two levels", &MakeImplementation<TwoLevels>);
        std::string fault;
        EXPECT_TRUE(UIState::Current()->LoadPlugInResources({{"tree.view", kPanel}, {"treerow.view", kRow}}, fault)) << fault;
        panel.reset(UIState::Current()->QueryPanel(7080));
        UIState::Current()->ShowPanel(7080);
    }
    ~Composite() override {
        // Given up by hand, as a member would otherwise be released after this body, when the
        // session is already shut down.
        panel.reset();
        session().Shutdown();
        dtpLog::resetInstance();
    }
    Session& session() { return env.GetSession(); }
    InterfacePtr<IControlView> Tree(WidgetID id) { return InterfacePtr<IControlView>(panel->FindWidget(id, 9999)); }

    // Declared before the panel so that the session exists first and is destroyed last.
    docfixture::DocumentSession env;
    InterfacePtr<IControlView> panel;
};

TEST_F(Composite, TheCompositeAnswersForTheHierarchyTheRowsAndTheirObservers) {
    InterfacePtr<IControlView> tree = Tree(kTree);
    EXPECT_EQ(ViewPicture::TreeSnapshot(tree), "-  [ ] | node 0\n   [ ] | node 1\n");
    // Row 0 is the node {0}, the one with children, so two rows are added beneath it.
    ASSERT_TRUE(UserDriver::ExpandTreeRow(panel, kTree, 0));
    EXPECT_EQ(ViewPicture::TreeSnapshot(tree),
              "+  [ ] | node 0\n     [ ] | node 0, 0\n     [ ] | node 0, 1\n   [ ] | node 1\n");
    InterfacePtr<ITreeViewMgr> rows(tree, IID_ITREEVIEWMGR);
    ASSERT_EQ(rows->GetRowCount(), 4);
    // Row 1 is now {0, 0}, with two path elements, so its indent is 10 * (2 - 1) = 10.
    EXPECT_EQ(rows->GetRowWidget(1)->GetFrame().Left(), 10) << "indented by the composite";
    InterfacePtr<ITreeViewHierarchyAdapter> adapter(tree, IID_ITREEVIEWHIERARCHYADAPTER);
    const NodeID rootNode = adapter->GetRootNode();
    const inKARNUIIntNodeID* root = inKARNUIIntNodeID::From(rootNode);
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->getTreeType(), 900);

    // Each row shown attached its observer; the rows shown before the expand stayed, attached.
    EXPECT_EQ(seen.attached, 2 + 2);
    EXPECT_EQ(seen.detached, 0);
    // With the first node open the rows are {0}, {0, 0}, {0, 1} and {1}, so row 2 is "node 0, 1".
    ASSERT_TRUE(UserDriver::ClickInTreeRow(panel, kTree, 2, kRowCheck));
    EXPECT_EQ(seen.updates, std::vector<std::string>{"node 0, 1"}) << "the row's own observer is told";
}

TEST_F(Composite, WithoutACompositeEveryBridgeReportsAndAnswersEmpty) {
    InterfacePtr<IControlView> tree = Tree(kBareTree);
    // Starts with a text no snapshot gives, so the empty string expected at the end must have come
    // from the tree.
    std::string rows = "unset";
    const std::string logged = loggedWhile([&] {
        rows = ViewPicture::TreeSnapshot(tree);
        InterfacePtr<ITreeViewWidgetMgr> widgets(tree, IID_ITREEVIEWWIDGETMGR);
        // A well-formed node, so that the empty answers below come from the absent composite and
        // not from a bad argument.
        const NodeID node = inKARNUIIntNodeID::Create(0, dtpIntPath({0}));
        EXPECT_EQ(widgets->CreateWidgetForNode(node), nullptr);
        EXPECT_EQ(widgets->GetWidgetTypeForNode(node), WidgetID(0));
        EXPECT_FALSE(widgets->ApplyNodeIDToWidget(node, tree, 0));
        EXPECT_EQ(widgets->GetIndentForNode(node), 0.0);
    });
    EXPECT_EQ(rows, "");
    EXPECT_NE(logged.find("treeComposite"), std::string::npos) << logged;
}

}  // namespace
}  // namespace inkarnuitreecompositetest
