// Tree views: rows from the hierarchy adapter and the widget manager, expansion asking the
// adapter, selection, the driver on rows and the textual snapshot.

#include "host/core/InterfacePtr.h"
#include "host/core/ObjectModel.h"
#include "host/session/IObserver.h"
#include "host/session/ISubject.h"
#include "host/session/Session.h"
#include "host/ui/IControlData.h"
#include "host/ui/IControlView.h"
#include "host/ui/ITreeView.h"
#include "host/ui/RasterGraphicsPort.h"
#include "host/ui/TreeView.h"
#include "host/ui/UIClasses.h"
#include "host/ui/UIState.h"
#include "host/ui/UserDriver.h"
#include "host/ui/ViewPicture.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

namespace treeviewtest {
namespace {

constexpr int32_t kPathNodeType = 0x7E50;

// A node by the path of child indices from the root.
class PathNode : public NodeIDClass {
public:
    explicit PathNode(std::vector<int32_t> path) : path(std::move(path)) {}
    int32_t GetNodeType() const override { return kPathNodeType; }
    // Paths are ordered element by element, a prefix before what extends it: {0}, {0, 0}, {0, 1},
    // {1}, which is the order of the rows from the top. The cast is unchecked, so both nodes must
    // be of this class or derived from it.
    int32_t Compare(const NodeIDClass* other) const override {
        const auto& theirs = static_cast<const PathNode*>(other)->path;
        return path < theirs ? -1 : theirs < path ? 1 : 0;
    }
    NodeIDClass* Clone() const override { return new PathNode(path); }
    void Read(IPMStream*) override {}
    void Write(IPMStream*) const override {}
    PMString GetDescription() const override { return PMString(Text()); }
    std::string Text() const {
        std::string text = "node";
        for (int32_t index : path) text += " " + std::to_string(index);
        return text;
    }
    std::vector<int32_t> path;
};

// The reference points into the node, so it is good only while that node lives. A caller that
// changes the path first copies it, as GetParentNode does. An empty NodeID must not be passed, nor
// a node of a class not derived from PathNode.
const std::vector<int32_t>& PathOf(const NodeID& node) { return static_cast<const PathNode*>(node.Get())->path; }

// Two children below the root, each with two, their children leaves; records what it is asked.
struct Model {
    // Path lengths 0 and 1 give two children and longer ones none: two rows under the hidden root,
    // four leaves under those, six rows when all is open.
    static int32_t Children(const std::vector<int32_t>& path) { return path.size() < 2 ? 2 : 0; }
    // Static because the object model makes the adapter, and the tests hold no pointer to it.
    // Being a set, it tells which nodes were asked about, not how often; the list of opened nodes
    // keeps order and repeats.
    static inline std::set<std::vector<int32_t>> asked;
    static inline std::vector<std::vector<int32_t>> opened;
};

class Adapter : public HostImpl<ITreeViewHierarchyAdapter> {
public:
    using HostImpl<ITreeViewHierarchyAdapter>::HostImpl;
    NodeID_rv GetRootNode() const override { return NodeID(new PathNode({})); }
    NodeID_rv GetParentNode(const NodeID& node) const override {
        auto path = PathOf(node);
        // The root's path is empty, so it has no parent and the answer is an empty NodeID; without
        // this return pop_back would run on an empty vector.
        if (path.empty()) return NodeID();
        path.pop_back();
        return NodeID(new PathNode(path));
    }
    int32_t GetNumChildren(const NodeID& node) const override {
        Model::asked.insert(PathOf(node));
        return Model::Children(PathOf(node));
    }
    NodeID_rv GetNthChild(const NodeID& node, const int32_t& nth) const override {
        auto path = PathOf(node);
        path.push_back(nth);
        return NodeID(new PathNode(path));
    }
    // The last step of a path is the index below its parent, so the parent passed in is not
    // needed. The root has no last step and must not be asked about.
    int32_t GetChildIndex(const NodeID&, const NodeID& node) const override { return PathOf(node).back(); }
    NodeID_rv GetGenericNodeID() const override { return NodeID(new PathNode({})); }
    bool NodeExpanding(const NodeID& node) override {
        Model::opened.push_back(PathOf(node));
        return false;
    }
};

class WidgetMgr : public CTreeViewWidgetMgr {
public:
    using CTreeViewWidgetMgr::CTreeViewWidgetMgr;
    // The row is view 71, so that resource has to be loaded before the tree builds its first row.
    IControlView* CreateWidgetForNode(const NodeID&) const override { return CreateRowFromResource(71); }
    WidgetID GetWidgetTypeForNode(const NodeID&) const override { return WidgetID(71); }
    bool ApplyNodeIDToWidget(const NodeID& node, IControlView* widget, int32_t) const override {
        // Widget 0x50 is the static text in view 71. A row without it, or whose widget has no text
        // data, reports false and is left unfilled.
        InterfacePtr<IControlView> name(widget->FindWidget(WidgetID(0x50), 1));
        InterfacePtr<ITextControlData> text(name, IID_ITEXTCONTROLDATA);
        if (!text) return false;
        text->SetString(PMString(static_cast<const PathNode*>(node.Get())->Text()), false);
        return true;
    }
    // A path of one step gives 0 and one of two steps gives 10, so node 1 1 starts ten points
    // further right than node 1. The path must not be empty, since its unsigned size less one
    // would wrap.
    PMReal GetIndentForNode(const NodeID& node) const override { return 10.0 * (PathOf(node).size() - 1); }
};

class Counter : public HostImpl<IObserver> {
public:
    using HostImpl<IObserver>::HostImpl;
    // Both the message and the protocol must match, so other changes that reach this observer do
    // not raise the count.
    void Update(ClassID change, ISubject*, PMIID protocol, void*) override {
        if (change == kListSelectionChangedMessage && protocol == IID_ITREEVIEWCONTROLLER) ++count;
    }
    int count = 0;
};

// These numbers are repeated as hex text in the view resources (adapter 0x7e51, widgetmgr 0x7e52,
// treeview 0x60); change both together. The observer's implementation and class may share 0x7E53
// because the two IDs are of different types.
constexpr ImplementationID kAdapterImpl{0x7E51};
constexpr ImplementationID kWidgetMgrImpl{0x7E52};
constexpr ImplementationID kCounterImpl{0x7E53};
constexpr ClassID kCounterClass{0x7E53};
constexpr WidgetID kTree{0x60};

// Gives each test a session of its own with a shown panel holding one tree. The constructor
// registers the implementations before it loads the resources that name them, and queries the
// panel last, as the tree needs its adapter and widget manager to make rows.
class TreeView : public ::testing::Test {
protected:
    TreeView() {
        // The records are static and outlast a test, so what an earlier test left must go before
        // the tree is built and starts asking.
        Model::asked.clear();
        Model::opened.clear();
        ObjectModel& model = session.GetObjectModel();
        RegisterUIClasses(model);
        model.RegisterImplementation(kAdapterImpl, "adapter", &MakeImplementation<Adapter>);
        model.RegisterImplementation(kWidgetMgrImpl, "widgets", &MakeImplementation<WidgetMgr>);
        model.RegisterImplementation(kCounterImpl, "counter", &MakeImplementation<Counter>);
        model.RegisterClass({kCounterClass, kInvalidClass, "counter", {{IID_IOBSERVER, kCounterImpl}}});
        std::string fault;
        EXPECT_TRUE(UIState::Current()->LoadPlugInResources(
            {{"tree.view", "view 70\npanel 0 frame 0 0 200 300\n  treeview 0x60 frame 5 5 190 290 adapter 0x7e51 widgetmgr 0x7e52\n"},
             {"row.view", "view 71\nrow 0 frame 0 0 190 20 interface 0x671 0x1F22\n  statictext 0x50 frame 20 0 120 20\n"
                          "  checkbox 0x51 frame 0 0 18 20\n  button 0x61E frame 170 2 16 16 eventhandler 0x1F23\n"}},
            fault))
            << fault;
        panel.reset(UIState::Current()->QueryPanel(70));
        panel->Show();
        tree.reset(panel->FindWidget(kTree, 9999));
    }
    // Reads as one line per row: two spaces for each level, then + for open, - for closed or a
    // blank for a leaf, then * if selected, the text and the check box. Thus "   * node 0 0 | [ ]"
    // is a selected leaf one level down.
    std::string Rows() { return ViewPicture::TreeSnapshot(tree); }

    Session session;
    InterfacePtr<IControlView> panel;
    InterfacePtr<IControlView> tree;
};

TEST_F(TreeView, RowsGrowAsNodesExpandAndTheAdapterIsAskedOnlyForWhatIsShown) {
    ASSERT_TRUE(tree);
    EXPECT_EQ(Rows(), "-  node 0 | [ ]\n-  node 1 | [ ]\n");
    // The root is asked for its rows, and nodes 0 and 1 so that they can show whether they open.
    // No leaf is in the set, as none has been shown yet.
    EXPECT_EQ(Model::asked, (std::set<std::vector<int32_t>>{{}, {0}, {1}}));
    ASSERT_TRUE(UserDriver::ExpandTreeRow(panel, kTree, 1));
    EXPECT_EQ(Rows(), "-  node 0 | [ ]\n+  node 1 | [ ]\n     node 1 0 | [ ]\n     node 1 1 | [ ]\n");
    EXPECT_FALSE(UserDriver::ExpandTreeRow(panel, kTree, 2));  // a leaf
    // Rows stack from the top, each at its indentation.
    InterfacePtr<ITreeViewMgr> mgr(tree, IID_ITREEVIEWMGR);
    ASSERT_EQ(mgr->GetRowCount(), 4);
    // The left edge is the indentation of node 1 1, 10 points; the top is three rows of 20 above
    // it, 60. The right edge stays at 190, so an indented row is narrower rather than moved.
    EXPECT_EQ(mgr->GetRowWidget(3)->GetFrame(), PMRect(10, 60, 190, 80));
    EXPECT_TRUE(UserDriver::DoubleClickTreeRow(panel, kTree, 1));
    EXPECT_EQ(Rows(), "-  node 0 | [ ]\n-  node 1 | [ ]\n");
}

TEST_F(TreeView, SelectingARowTellsTheObserversOnceAndRowsThatGoTakeTheirSelection) {
    InterfacePtr<IObserver> counter(static_cast<IObserver*>(session.GetObjectModel().CreateObject(kCounterClass, IID_IOBSERVER)));
    InterfacePtr<ISubject> subject(tree, IID_ISUBJECT);
    subject->AttachObserver(counter, IID_ITREEVIEWCONTROLLER);
    auto& told = dynamic_cast<Counter&>(*counter.get());
    ASSERT_TRUE(UserDriver::ExpandTreeRow(panel, kTree, 0));
    // With node 0 open the rows are node 0, node 0 0, node 0 1 and node 1, so row 1 is node 0 0
    // and row 3 is node 1.
    ASSERT_TRUE(UserDriver::SelectTreeRow(panel, kTree, 1));
    EXPECT_EQ(told.count, 1);
    // The last argument adds to the selection; left out, as in the calls around this one, the row
    // replaces what was selected.
    ASSERT_TRUE(UserDriver::SelectTreeRow(panel, kTree, 3, true));
    EXPECT_EQ(told.count, 2);
    EXPECT_EQ(Rows(), "+  node 0 | [ ]\n   * node 0 0 | [ ]\n     node 0 1 | [ ]\n-* node 1 | [ ]\n");
    ASSERT_TRUE(UserDriver::SelectTreeRow(panel, kTree, 1));  // alone again
    EXPECT_EQ(told.count, 3);
    ASSERT_TRUE(UserDriver::SelectTreeRow(panel, kTree, 1));  // unchanged: nobody told
    EXPECT_EQ(told.count, 3);
    ASSERT_TRUE(UserDriver::CollapseTreeRow(panel, kTree, 0));
    InterfacePtr<ITreeViewController> controller(tree, IID_ITREEVIEWCONTROLLER);
    // The one selected node, node 0 0, lost its row when its parent closed, and its selection went
    // with it.
    EXPECT_TRUE(controller->GetSelectedItems().empty());
    subject->DetachObserver(counter, IID_ITREEVIEWCONTROLLER);
}

// Hosts list a selection in different orders: by row, as made, or as the user selected the
// rows, either way round; rows that go leave every listing.
TEST_F(TreeView, TheSelectionIsListedInTheSessionsOrder) {
    using Listing = UIState::TreeSelectionListing;
    // Rows 3, 1 and 2 are selected in that order, that is node 1, node 0 0 and node 0 1. This
    // differs from the row order both forwards and backwards, so the three listings cannot be
    // mistaken for each other.
    ASSERT_TRUE(UserDriver::ExpandTreeRow(panel, kTree, 0));
    ASSERT_TRUE(UserDriver::SelectTreeRow(panel, kTree, 3));
    ASSERT_TRUE(UserDriver::SelectTreeRow(panel, kTree, 1, true));
    ASSERT_TRUE(UserDriver::SelectTreeRow(panel, kTree, 2, true));
    InterfacePtr<ITreeViewController> controller(tree, IID_ITREEVIEWCONTROLLER);
    // Asks the controller afresh at each call, so a new listing order shows up without selecting
    // anything again.
    const auto listed = [&] {
        std::vector<std::string> texts;
        for (const NodeID& node : controller->GetSelectedItems())
            texts.push_back(static_cast<const PathNode*>(node.Get())->Text());
        return texts;
    };
    EXPECT_EQ(listed(), (std::vector<std::string>{"node 0 0", "node 0 1", "node 1"}));
    UIState::Current()->SetTreeSelectionListing(Listing::kSelectionOrder);
    EXPECT_EQ(listed(), (std::vector<std::string>{"node 1", "node 0 0", "node 0 1"}));
    UIState::Current()->SetTreeSelectionListing(Listing::kReverseSelectionOrder);
    EXPECT_EQ(listed(), (std::vector<std::string>{"node 0 1", "node 0 0", "node 1"}));
    ASSERT_TRUE(UserDriver::CollapseTreeRow(panel, kTree, 0));
    EXPECT_EQ(listed(), (std::vector<std::string>{"node 1"}));
    ASSERT_TRUE(UserDriver::SelectTreeRow(panel, kTree, 0, true));
    // The reverse order is still in force: node 0 was added after node 1 and is listed first, so
    // the back of the list is node 1. Taking that away leaves node 0.
    controller->Deselect(controller->GetSelectedItems().back());
    EXPECT_EQ(listed(), (std::vector<std::string>{"node 0"}));
}

TEST_F(TreeView, AClickInARowActsOnThatRowsWidgetOnly) {
    // Each row carries a check box with the same ID 0x51, so the row number has to decide which
    // one is clicked.
    ASSERT_TRUE(UserDriver::ClickInTreeRow(panel, kTree, 1, WidgetID(0x51)));
    EXPECT_EQ(Rows(), "-  node 0 | [ ]\n-  node 1 | [x]\n");
    // Two closed nodes make rows 0 and 1; row 2 does not exist, and the driver reports that
    // instead of clicking elsewhere.
    EXPECT_FALSE(UserDriver::ClickInTreeRow(panel, kTree, 2, WidgetID(0x51)));
    tree->Disable();
    EXPECT_FALSE(UserDriver::ExpandTreeRow(panel, kTree, 0));
}

// A double click that no handler takes opens the node as a person does, and the adapter is
// told; the standard expander opens it without telling (a plug-in that loads lazily gives its
// expander a handler of its own), and so does a plug-in revealing a node.
TEST_F(TreeView, TheAdapterIsToldWhenAPersonOpensAClosedNodeAndNotWhenAPlugInRevealsOne) {
    ASSERT_TRUE(tree);
    ASSERT_TRUE(UserDriver::DoubleClickTreeRow(panel, kTree, 1));  // opens node 1
    EXPECT_EQ(Model::opened, (std::vector<std::vector<int32_t>>{{1}}));
    // The call succeeds because the row is already as wanted, so success alone does not show that
    // anything was opened; the record of opened nodes does.
    ASSERT_TRUE(UserDriver::ExpandTreeRow(panel, kTree, 1));
    EXPECT_EQ(Model::opened.size(), 1u) << "an open node is not opened again";
    InterfacePtr<ITreeViewMgr> mgr(tree, IID_ITREEVIEWMGR);
    // Opens node 0 through the tree manager itself, with no click involved. Node 0 is therefore
    // open when the double click below closes it.
    mgr->ExpandNode(NodeID(new PathNode({0})));
    EXPECT_EQ(Model::opened.size(), 1u) << "the plug-in's own expansion";
    ASSERT_TRUE(UserDriver::DoubleClickTreeRow(panel, kTree, 0));  // closes node 0
    ASSERT_TRUE(UserDriver::ExpandTreeRow(panel, kTree, 0));       // its expander opens it
    EXPECT_EQ(Model::opened.size(), 1u) << "the standard expander";
    ASSERT_TRUE(UserDriver::DoubleClickTreeRow(panel, kTree, 0));  // closes node 0
    ASSERT_TRUE(UserDriver::DoubleClickTreeRow(panel, kTree, 0));  // opens it
    EXPECT_EQ(Model::opened, (std::vector<std::vector<int32_t>>{{1}, {0}}));
}

// The driver opens and closes a row as a person does, by a click on its expander: a row whose
// expander is hidden, or has no handler, cannot be opened.
TEST_F(TreeView, ARowOpensAndClosesOnlyThroughItsExpander) {
    InterfacePtr<ITreeViewMgr> mgr(tree, IID_ITREEVIEWMGR);
    ASSERT_EQ(mgr->GetRowCount(), 2);
    InterfacePtr<IControlView> expander(mgr->GetRowWidget(1)->FindWidget(kTreeNodeExpanderWidgetID, 1));
    ASSERT_TRUE(expander);
    // Hides the expander of row 1 alone; row 0 keeps its own, which is why it still opens and
    // closes further down.
    expander->Hide();
    EXPECT_FALSE(UserDriver::ExpandTreeRow(panel, kTree, 1));
    EXPECT_EQ(Rows(), "-  node 0 | [ ]\n-  node 1 | [ ]\n");
    ASSERT_TRUE(UserDriver::ExpandTreeRow(panel, kTree, 0));
    EXPECT_EQ(Rows(), "+  node 0 | [ ]\n     node 0 0 | [ ]\n     node 0 1 | [ ]\n-  node 1 | [ ]\n");
    ASSERT_TRUE(UserDriver::CollapseTreeRow(panel, kTree, 0));
    EXPECT_EQ(Rows(), "-  node 0 | [ ]\n-  node 1 | [ ]\n");
}

TEST_F(TreeView, AMixedCheckBoxShowsAsSuch) {
    ASSERT_TRUE(tree);
    InterfacePtr<ITreeViewMgr> mgr(tree, IID_ITREEVIEWMGR);
    ASSERT_EQ(mgr->GetRowCount(), 2);
    InterfacePtr<IControlView> box(mgr->GetRowWidget(0)->FindWidget(WidgetID(0x51), 1));
    // The state is set on the data interface, not by a click, and the snapshot shows it as [-],
    // apart from [ ] and [x]. Row 1 keeps its own state.
    InterfacePtr<ITriStateControlData>(box, IID_ITRISTATECONTROLDATA)->SetState(ITriStateControlData::kUnknown, false);
    EXPECT_EQ(Rows(), "-  node 0 | [-]\n-  node 1 | [ ]\n");
}

}  // namespace
}  // namespace treeviewtest

namespace treeviewtest {
namespace {

TEST_F(TreeView, ANodeScrolledIntoViewBringsItsRowWhollyInsideTheFrame) {
    // The frame is 50 points high, while the tree with both nodes open has 6 rows of 20, 120
    // points in all, so there are 70 points to scroll.
    tree->SetFrame(PMRect(5, 5, 195, 55));  // two and a half rows
    InterfacePtr<ITreeViewMgr> rows(tree, IID_ITREEVIEWMGR);
    rows->ExpandNode(NodeID(new PathNode({0})));
    rows->ExpandNode(NodeID(new PathNode({1})));
    ASSERT_EQ(rows->GetRowCount(), 6);
    // Row 5 spans 100 to 120. Its bottom meets the frame's when the offset is 120 - 50 = 70, the
    // least scroll that shows it whole.
    rows->ScrollNodeIntoView(rows->GetRowNode(5));
    EXPECT_EQ(rows->GetScrollOffset(), 6 * 20 - 50) << "the last row's bottom at the frame's";
    // At offset 70 the frame shows 70 to 120, and row 4 spans 80 to 100, inside it.
    rows->ScrollNodeIntoView(rows->GetRowNode(4));
    EXPECT_EQ(rows->GetScrollOffset(), 70) << "already wholly shown: no scroll";
    // Row 1 spans 20 to 40, above what is shown, so this time the row's top is brought to the
    // frame's top, at 20.
    rows->ScrollNodeIntoView(rows->GetRowNode(1));
    EXPECT_EQ(rows->GetScrollOffset(), 20) << "up to the row's top";
    // This path goes below a leaf, so no row stands for it.
    rows->ScrollNodeIntoView(NodeID(new PathNode({0, 0, 0})));
    EXPECT_EQ(rows->GetScrollOffset(), 20) << "a node not shown changes nothing";
    rows->ChangeRoot(false);
    EXPECT_EQ(rows->GetScrollOffset(), 20);
    // The argument decides whether the scroll position is given up: false kept 20 above, true goes
    // back to the top.
    rows->ChangeRoot(true);
    EXPECT_EQ(rows->GetScrollOffset(), 0);
}

}  // namespace
}  // namespace treeviewtest

// A wide tree at catalogue scale: the root's second child holds many leaves. The widget
// manager counts the rows it makes and fills, and the node type counts its comparisons, so
// that a test sees what an expand, a collapse, a scroll or a change costs.
namespace treeviewtest {
namespace {

constexpr int32_t kWideNodeType = 0x7E60;

// Static for the same reason as Model: the counted objects are made by the object model, out of
// the tests' reach.
struct Wide {
    static inline int32_t leaves = 0;
    static inline int32_t made = 0;
    static inline int32_t filled = 0;
    static inline int64_t compared = 0;
    // Besides clearing the counts this sets how many children the adapter reports for node 1, so a
    // reset in mid-test has to pass the number the tree was opened with, or the answers change
    // under it.
    static void Reset(int32_t count) {
        leaves = count;
        made = filled = 0;
        compared = 0;
    }
};

class WideNode : public PathNode {
public:
    using PathNode::PathNode;
    int32_t GetNodeType() const override { return kWideNodeType; }
    int32_t Compare(const NodeIDClass* other) const override {
        ++Wide::compared;
        return PathNode::Compare(other);
    }
    // A copy has to be a WideNode too; a plain PathNode would compare without being counted and
    // lack this class's hash.
    NodeIDClass* Clone() const override { return new WideNode(path); }
    // Equal paths give equal hashes, as a lookup by hash requires. Starting from the length keeps
    // {0} and {0, 0} apart, which would both give 0 from a start of 0; {1} gives 1 * 1000003 + 1 =
    // 1000004. Overflow merely wraps, the arithmetic being unsigned.
    std::size_t Hash() const override {
        std::size_t hash = path.size();
        for (int32_t index : path) hash = hash * 1000003u + static_cast<uint32_t>(index);
        return hash;
    }
};

NodeID Wide1(std::vector<int32_t> path) { return NodeID(new WideNode(std::move(path))); }

class WideAdapter : public Adapter {
public:
    using Adapter::Adapter;
    NodeID_rv GetRootNode() const override { return Wide1({}); }
    // Three rows stand below the root, and the middle one alone has children. With 1000 leaves and
    // node 1 open, row 0 is node 0, row 1 is node 1, row r from 2 to 1001 is leaf r - 2, and row
    // 1002 is node 2.
    int32_t GetNumChildren(const NodeID& node) const override {
        const auto& path = PathOf(node);
        if (path.empty()) return 3;
        return path == std::vector<int32_t>{1} ? Wide::leaves : 0;
    }
    NodeID_rv GetNthChild(const NodeID& node, const int32_t& nth) const override {
        auto path = PathOf(node);
        path.push_back(nth);
        return Wide1(path);
    }
};

// Counts each call and leaves the work to the base class. Making and filling are counted apart
// because a row that keeps its widget can still be filled again.
class CountingWidgetMgr : public WidgetMgr {
public:
    using WidgetMgr::WidgetMgr;
    IControlView* CreateWidgetForNode(const NodeID& node) const override {
        ++Wide::made;
        return WidgetMgr::CreateWidgetForNode(node);
    }
    bool ApplyNodeIDToWidget(const NodeID& node, IControlView* widget, int32_t message) const override {
        ++Wide::filled;
        return WidgetMgr::ApplyNodeIDToWidget(node, widget, message);
    }
};

constexpr ImplementationID kWideAdapterImpl{0x7E61};
constexpr ImplementationID kCountingWidgetMgrImpl{0x7E62};
constexpr WidgetID kWideTree{0x61};

// Five rows of 20 points fit the tree view.
class WideTree : public TreeView {
protected:
    // The base constructor has already run, so the UI classes and the row resource, view 71, that
    // this tree's rows also use are in place.
    WideTree() {
        // Must come before the panel is queried: the adapter then reports 1000 leaves from the
        // first question, and the counts include the rows made when the tree is first shown.
        Wide::Reset(1000);
        ObjectModel& model = session.GetObjectModel();
        model.RegisterImplementation(kWideAdapterImpl, "wide adapter", &MakeImplementation<WideAdapter>);
        model.RegisterImplementation(kCountingWidgetMgrImpl, "counting widgets", &MakeImplementation<CountingWidgetMgr>);
        std::string fault;
        EXPECT_TRUE(UIState::Current()->LoadPlugInResources(
            {{"wide.view", "view 72\npanel 0 frame 0 0 200 120\n  treeview 0x61 frame 5 5 190 100 adapter 0x7e61 widgetmgr 0x7e62\n"}},
            fault))
            << fault;
        widePanel.reset(UIState::Current()->QueryPanel(72));
        widePanel->Show();
        wide.reset(widePanel->FindWidget(kWideTree, 9999));
        rows = InterfacePtr<ITreeViewMgr>(wide, IID_ITREEVIEWMGR);
    }
    // The texts of the rows wholly in view, as a person reads them.
    std::string InView() {
        std::string out;
        // The range is half open, end being one past the last row, and can include rows only
        // partly in view.
        const auto [first, end] = dynamic_cast<TreeViewMgr&>(*rows.get()).GetRowsInView();
        for (int32_t row = first; row < end; ++row) {
            IControlView* widget = rows->GetRowWidget(row);
            const PMRect band = widget->GetFrame();
            // Row frames are measured from the top of the whole tree, not of the frame, so they
            // are compared with the scroll offset. 100 is the tree's height in view 72. At offset
            // 30, row 1 (20 to 40) is cut by the upper edge and left out.
            if (band.Top() < rows->GetScrollOffset() || band.Bottom() > rows->GetScrollOffset() + 100) continue;
            InterfacePtr<IControlView> name(widget->FindWidget(WidgetID(0x50), 1));
            InterfacePtr<ITextControlData> text(name, IID_ITEXTCONTROLDATA);
            out += text->GetString().GetUTF8String() + "\n";
        }
        return out;
    }
    // Held, so that a widget made anew cannot take the place of one let go.
    static InterfacePtr<IControlView> Held(IControlView* widget) {
        // The InterfacePtr releases its widget when it goes, so it is given a reference of its own
        // first; the tree's is left untouched.
        if (widget) widget->AddRef();
        return InterfacePtr<IControlView>(widget);
    }

    InterfacePtr<IControlView> widePanel;
    InterfacePtr<IControlView> wide;
    InterfacePtr<ITreeViewMgr> rows;
};

TEST_F(WideTree, ExpandingANodeOfManyChildrenMakesAndFillsOnlyTheRowsInView) {
    ASSERT_TRUE(rows);
    ASSERT_EQ(rows->GetRowCount(), 3);
    EXPECT_EQ(Wide::made, 3);
    Wide::Reset(1000);
    // Rows 0 and 1 stay and leaves 0 to 2 take the other three places in view, pushing node 2 from
    // row 2 to row 1002.
    ASSERT_TRUE(UserDriver::ExpandTreeRow(widePanel, kWideTree, 1));
    EXPECT_EQ(Wide::made, 3) << "the three leaves that come into view below the opened row";
    EXPECT_EQ(Wide::filled, 4) << "those three, and the opened row for its expander";
    EXPECT_LE(Wide::compared, 10) << "nodes are found by their hash, not ordered against each other";
    ASSERT_EQ(rows->GetRowCount(), 1003) << "every row is counted";
    // Five rows in view, plus node 2's widget, which was made while it was still row 2.
    EXPECT_EQ(wide->ChildCount(), 6) << "the rows in view, and the last row made before it moved down";

    // Pictures draw what is in view and make nothing more.
    RasterGraphicsPort port(200, 120);
    ViewPicture::Draw(widePanel, port);
    EXPECT_EQ(Wide::made, 3);

    // The driver scrolls a row out of view into it, as a person does, before clicking in it:
    // only the rows that come into view are made.
    Wide::Reset(1000);
    // Row 900 ends at 901 * 20 = 18020, so the offset becomes 17920 and rows 896 to 900 are in
    // view. Row 900 is leaf 898, the last line expected below.
    ASSERT_TRUE(UserDriver::ClickInTreeRow(widePanel, kWideTree, 900, WidgetID(0x51)));
    EXPECT_EQ(rows->GetScrollOffset(), 901 * 20 - 100);
    EXPECT_EQ(Wide::made, 5);
    EXPECT_EQ(InView(), "node 1 894\nnode 1 895\nnode 1 896\nnode 1 897\nnode 1 898\n");
    InterfacePtr<IControlView> clicked(rows->GetRowWidget(900)->FindWidget(WidgetID(0x51), 1));
    InterfacePtr<ITriStateControlData> box(clicked, IID_ITRISTATECONTROLDATA);
    EXPECT_TRUE(box->IsSelected());

    // Selecting rows far apart finds them through the index; listed by row.
    Wide::compared = 0;
    // Row 1002 is node 2 and row 2 is node 1 0. The lower one is selected first, yet the listing
    // gives the upper one first.
    ASSERT_TRUE(UserDriver::SelectTreeRow(widePanel, kWideTree, 1002));
    ASSERT_TRUE(UserDriver::SelectTreeRow(widePanel, kWideTree, 2, true));
    InterfacePtr<ITreeViewController> controller(wide, IID_ITREEVIEWCONTROLLER);
    const std::vector<NodeID> selected = controller->GetSelectedItems();
    EXPECT_LE(Wide::compared, 10) << "not a walk down the rows";
    ASSERT_EQ(selected.size(), 2u);
    EXPECT_EQ(PathOf(selected[0]), (std::vector<int32_t>{1, 0}));
    EXPECT_EQ(PathOf(selected[1]), (std::vector<int32_t>{2}));
}

TEST_F(WideTree, OpeningANodeAgainAfterClosingItTakesBackItsRows) {
    // Node 1 is still closed, so the new number takes effect when it opens: 3 + 4 = 7 rows, its
    // leaves in rows 2 to 5.
    Wide::Reset(4);
    ASSERT_EQ(rows->GetRowCount(), 3);
    ASSERT_TRUE(UserDriver::ExpandTreeRow(widePanel, kWideTree, 1));
    ASSERT_EQ(rows->GetRowCount(), 7);
    std::vector<InterfacePtr<IControlView>> leaves;
    for (int32_t row = 2; row < 6; ++row) leaves.push_back(Held(rows->GetRowWidget(row)));
    // Read only after all four leaf widgets have been fetched, so that one made on being asked
    // for, such as that of row 5 below the frame, is not taken for a row made again later.
    const int32_t made = Wide::made;
    ASSERT_TRUE(UserDriver::CollapseTreeRow(widePanel, kWideTree, 1));
    EXPECT_EQ(rows->GetRowCount(), 3);
    EXPECT_EQ(wide->ChildCount(), 3) << "the closed node's rows leave the tree view";
    ASSERT_TRUE(UserDriver::ExpandTreeRow(widePanel, kWideTree, 1));
    EXPECT_EQ(Wide::made, made) << "no row made again";
    for (int32_t row = 2; row < 6; ++row) EXPECT_EQ(rows->GetRowWidget(row), leaves[static_cast<size_t>(row - 2)].get());
    EXPECT_EQ(ViewPicture::TreeSnapshot(wide),
              "   node 0 | [ ]\n+  node 1 | [ ]\n     node 1 0 | [ ]\n     node 1 1 | [ ]\n     node 1 2 | [ ]\n"
              "     node 1 3 | [ ]\n   node 2 | [ ]\n");
    rows->ChangeRoot(false);
    EXPECT_EQ(rows->GetRowCount(), 7) << "the tree shown anew keeps the node open";
}

// A changed node's row is made anew, and the rows below it (its children shown anew); the other
// rows keep their widgets and are not filled again.
TEST_F(WideTree, AChangedNodesRowIsMadeAnewAndNoOther) {
    // Two leaves give five rows, exactly what the frame holds: node 0, node 1, node 1 0, node 1 1
    // and node 2. Each has its widget in view, so none is made merely by being looked at.
    Wide::Reset(2);
    ASSERT_TRUE(UserDriver::ExpandTreeRow(widePanel, kWideTree, 1));
    ASSERT_EQ(rows->GetRowCount(), 5);
    std::vector<InterfacePtr<IControlView>> before(5);
    struct Case {
        std::vector<int32_t> changed;
        std::vector<bool> madeAnew;
    };
    // Each case has one flag per row. Changing {1} renews rows 1 to 3, the node and its two
    // leaves; changing the leaf {1, 1} renews row 3 alone, not its parent.
    for (const Case& c : {Case{{0}, {true, false, false, false, false}}, Case{{1}, {false, true, true, true, false}},
                          Case{{1, 1}, {false, false, false, true, false}}}) {
        SCOPED_TRACE(::testing::PrintToString(c.changed));
        // Taken afresh for each case, since the one before has replaced some of the widgets.
        for (int32_t row = 0; row < 5; ++row) before[static_cast<size_t>(row)] = Held(rows->GetRowWidget(row));
        Wide::made = Wide::filled = 0;
        rows->NodeChanged(Wide1(c.changed));
        ASSERT_EQ(rows->GetRowCount(), 5);
        int32_t anew = 0;
        for (int32_t row = 0; row < 5; ++row) {
            const bool changed = rows->GetRowWidget(row) != before[static_cast<size_t>(row)].get();
            EXPECT_EQ(changed, c.madeAnew[static_cast<size_t>(row)]) << "row " << row;
            anew += changed ? 1 : 0;
        }
        EXPECT_EQ(Wide::made, anew);
        // Equal to the number of new widgets, 3 for the case {1}; a row that kept its widget but
        // was filled again would push this count above it.
        EXPECT_EQ(Wide::filled, anew);
    }
    EXPECT_EQ(wide->ChildCount(), 5) << "the rows made anew took the place of the old";
}

}  // namespace
}  // namespace treeviewtest
