#pragma once

#include "host/core/HostImpl.h"
#include "host/ui/IEventHandler.h"
#include "host/ui/ITreeView.h"

#include <set>
#include <vector>

// A tree view's rows (kTreeViewMgrImpl): the root's children and, below each expanded node,
// its children, as the hierarchy adapter gives them; each row a widget the widget manager
// makes and fills, stacked from the top of the tree view at its indentation. The rows are
// made when first asked for and made anew on every change.
class TreeViewMgr : public HostImpl<ITreeViewMgr> {
public:
    explicit TreeViewMgr(HostObject& owner) : HostImpl<ITreeViewMgr>(owner) {}

    void ChangeRoot(bool collapseAll) override;
    void ExpandNode(const NodeID& node) override;
    void CollapseNode(const NodeID& node) override;
    bool IsNodeExpanded(const NodeID& node) const override { return fExpanded.contains(node); }
    // The rows are made anew when next asked for: a row's own handler may be the caller.
    void NodeChanged(const NodeID&) override { fBuilt = false; }
    int32_t GetRowCount() const override;
    NodeID_rv GetRowNode(int32_t row) const override;
    int32_t GetRowDepth(int32_t row) const override;
    IControlView* GetRowWidget(int32_t row) const override;
    void ScrollNodeIntoView(const NodeID& node) override;
    PMReal GetScrollOffset() const override { return fScroll; }

    // The row showing the node; -1 when it is not shown.
    int32_t FindRow(const NodeID& node) const;

    // Before the rows go (made anew, or their dialog closed): their observers stop watching.
    static void DetachRowObservers(IControlView* tree);

private:
    struct Row {
        NodeID node;
        int32_t depth;
    };
    void EnsureBuilt() const;
    void Rebuild() const;
    void AddRows(const ITreeViewHierarchyAdapter& adapter, const NodeID& parent, int32_t depth) const;

    std::set<NodeID> fExpanded;
    PMReal fScroll = 0;
    mutable std::vector<Row> fRows;
    mutable bool fBuilt = false;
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
    void KeepShown(const std::set<NodeID>& shown);

private:
    void Tell(bool notify);
    std::set<NodeID> fSelected;
    // The selected nodes in the order the user selected them, for a session that lists a
    // selection so (UIState::SetTreeSelectionListing).
    std::vector<NodeID> fSelectionOrder;
};
