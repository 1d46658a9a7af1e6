#pragma once

#include "host/core/HostImpl.h"
#include "host/ui/IEventHandler.h"
#include "host/ui/ITreeView.h"

#include "host/core/InterfacePtr.h"
#include "host/ui/IControlView.h"

#include <cstddef>
#include <functional>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

// A tree view's rows (kTreeViewMgrImpl): the root's children and, below each expanded node,
// its children, as the hierarchy adapter gives them, stacked from the top of the tree view at
// the widget manager's indentation. Every row is counted, but a row's widget is made and
// filled only when it comes into view (or someone asks for it): an expand, a collapse or a
// scroll makes only the rows that come into view, and moves the others. Rows stay across
// changes: a collapsed node's rows keep their widgets for when it opens again (filled again
// then), and a changed node (NodeChanged) has its own row and those below it made anew.
// Nodes are found by their hash (an index kept beside the rows), never by walking the rows.
class TreeViewMgr : public HostImpl<ITreeViewMgr> {
public:
    explicit TreeViewMgr(HostObject& owner) : HostImpl<ITreeViewMgr>(owner) {}

    void ChangeRoot(bool collapseAll) override;
    void ExpandNode(const NodeID& node) override;
    void CollapseNode(const NodeID& node) override;
    bool IsNodeExpanded(const NodeID& node) const override { return fExpanded.contains(node); }
    // The row is made anew when next asked for: a row's own handler may be the caller.
    void NodeChanged(const NodeID& node) override;
    void FillRowsAgain() override;
    int32_t GetRowCount() const override;
    NodeID_rv GetRowNode(int32_t row) const override;
    int32_t GetRowDepth(int32_t row) const override;
    IControlView* GetRowWidget(int32_t row) const override;
    int32_t GetWidgetRow(const IControlView* widget) const override;
    void ScrollNodeIntoView(const NodeID& node) override;
    PMReal GetScrollOffset() const override { return fScroll; }

    // The row showing the node; -1 when it is not shown.
    int32_t FindRow(const NodeID& node) const;
    // The rows that meet the tree view's frame as scrolled: the first and one past the last.
    std::pair<int32_t, int32_t> GetRowsInView() const;

    // Before the rows go (made anew, or their dialog closed): their observers stop watching.
    static void DetachRowObservers(IControlView* tree);

private:
    struct Row {
        NodeID node;
        std::size_t hash = 0;
        int32_t depth = 0;
        // Null until the row comes into view or is asked for; the tree view holds it too.
        InterfacePtr<IControlView> widget;
        PMReal indent = 0;
        // Filled again before it is next shown (it comes back after a collapse).
        bool refill = false;
    };
    void EnsureBuilt() const;
    void ListAll() const;
    void ApplyChanges() const;
    void Layout() const;
    void ListBelow(const ITreeViewHierarchyAdapter& adapter, const NodeID& parent, int32_t depth,
                   std::vector<Row>& out) const;
    // Lists the rows below the row's open node, after it.
    void ListUnder(const ITreeViewHierarchyAdapter& adapter, size_t row) const;
    // Makes the row's widget (or takes back the one it had before a collapse) and fills it.
    void MakeRow(Row& row) const;
    void FillRow(Row& row) const;
    void ShowExpander(const Row& row) const;
    // The row's widget goes from the tree view; kept for its node when `keep`.
    void LetGo(Row& row, bool keep) const;
    void DropAllRows() const;
    void RemoveRows(size_t first, size_t end, bool keep) const;
    // One past the last row below the row's node.
    size_t SubtreeEnd(size_t row) const;
    int32_t IndexOf(const NodeID& node) const;
    PMReal HeightOf(const Row& row) const;
    void KeepSelectionShown() const;

    std::unordered_set<NodeID> fExpanded;
    PMReal fScroll = 0;
    mutable std::vector<Row> fRows;
    // Each row's top, and the bottom of the last, as last laid out.
    mutable std::vector<PMReal> fTops;
    // The index beside the rows, made again after rows move: the rows by bucket of their
    // hash (a power of two buckets, at least one a row), bucket b's at fBucketRows
    // [fBucketStart[b], fBucketStart[b + 1]).
    mutable std::vector<int32_t> fBucketStart;
    mutable std::vector<int32_t> fBucketRows;
    mutable bool fIndexValid = false;
    // Widgets of rows a collapse took away, by node, for when they are shown again.
    mutable std::unordered_map<NodeID, InterfacePtr<IControlView>> fPutAway;
    // Rows put away while the tree view still holds them: their observers are detached, and
    // attached again when they are shown once more.
    mutable std::unordered_set<const IControlView*> fDetached;
    // Nodes changed since the rows were last brought up to date.
    mutable std::vector<NodeID> fChanged;
    mutable bool fListed = false;
    mutable bool fLayoutDue = true;
    // The height of a row not made yet: the first row made gives it.
    mutable PMReal fRowHeight = 0;
    mutable PMRect fLaidOutFrame;
    mutable bool fLaying = false;
};

// The standard handler of a row's expander (kTreeExpanderEventHandlerImpl): a click opens the
// row's node, or closes it when open.
class TreeExpanderEventHandler : public CEventHandler {
public:
    using CEventHandler::CEventHandler;
    bool LButtonDn(IControlView* widget) override;
};

// The standard handler of a tree row (kTreeNodeEventHandlerImpl): a right click on a row not
// selected makes its node the selection, told to the tree's observers; a row already selected
// keeps the selection it is part of.
class TreeNodeEventHandler : public CEventHandler {
public:
    using CEventHandler::CEventHandler;
    bool RButtonDn(IControlView* widget) override;
};

// A tree view's selection (kTreeViewControllerImpl): nodes shown in its rows.
class TreeViewController : public HostImpl<ITreeViewController> {
public:
    explicit TreeViewController(HostObject& owner) : HostImpl<ITreeViewController>(owner) {}

    void Select(const NodeID& node, bool notify) override;
    void Deselect(const NodeID& node, bool notify) override;
    void DeselectAll(bool notify) override;
    bool IsSelected(const NodeID& node) const override { return fSelected.contains(node); }
    std::vector<NodeID> GetSelectedItems() const override;

    // Keeps only what is still shown, quietly: rows that go take their selection with them.
    void KeepShown(const std::function<bool(const NodeID&)>& shown);

private:
    void Tell(bool notify);
    std::unordered_set<NodeID> fSelected;
    // The selected nodes in the order the user selected them, for a session that lists a
    // selection so (UIState::SetTreeSelectionListing).
    std::vector<NodeID> fSelectionOrder;
};
