/*
 * Wraps a tree view's control for code that rebuilds, expands, selects or scrolls it. The methods
 * fetch the host interfaces they need from the control view for the one call; without a control
 * view they do nothing, and a missing interface is reported and ends the call. Rows are named by
 * NodeID or, in showObject, by a path of child positions counted from the root and followed
 * through the hierarchy adapter.
 */
#include "indesign/uiCode/inKARNTreeViewWidget.h"

#include "generic/dtpKARNUtils.h"
#include "generic/dtpLogFrontEnds.h"
#include "host/core/InterfacePtr.h"
#include "host/ui/IControlView.h"
#include "indesign/uiCode/inKARNUIIntNodeID.h"

#include <functional>

namespace {
// Opens parents before their descendants and siblings from last to first. For a root with children
// A and B, where A has a child C, the root is popped and pushes A and B; B has no children and is
// dropped; then A is expanded and pushes C.
void expandBelow(ITreeViewMgr* manager, ITreeViewHierarchyAdapter* adapter, const NodeID& node) {
    // Walks down by an explicit stack: a deep tree does not deepen the call stack.
    std::vector<NodeID> pending{node};
    while (!pending.empty()) {
        NodeID current = std::move(pending.back());
        pending.pop_back();
        const int32_t count = adapter->GetNumChildren(current);
        if (count <= 0)
            continue;
        // The starting node is not expanded itself, only what lies below it; nodes without
        // children were passed over above.
        if (current.IsValid() && !(current == node))
            manager->ExpandNode(current);
        for (int32_t i = 0; i < count; ++i) {
            NodeID child = adapter->GetNthChild(current, i);
            // The count was taken before the node was expanded; a position that yields no valid
            // child is left out.
            if (child.IsValid())
                pending.push_back(std::move(child));
        }
    }
}
}  // namespace

void inKARNTreeViewWidget::emptyTree() {
    // This host's manager empties by showing the root anew with every node closed.
    changeRoot(true);
}

void inKARNTreeViewWidget::changeRoot(bool collapseAll) {
    if (!getControlView())
        return;
    InterfacePtr<ITreeViewMgr> manager(getControlView(), IID_ITREEVIEWMGR);
    if (!manager) {
        dtpAssert::method(__FILE__, __LINE__, __func__, "treeViewMgr");
        return;
    }
    manager->ChangeRoot(collapseAll);
}

void inKARNTreeViewWidget::fullyExpandTree() {
    if (!getControlView())
        return;
    // Closes everything first, so that the walk starts from the same state whatever was open
    // before.
    changeRoot(true);
    InterfacePtr<ITreeViewMgr> manager(getControlView(), IID_ITREEVIEWMGR);
    if (!manager) {
        dtpAssert::method(__FILE__, __LINE__, __func__, "treeViewMgr");
        return;
    }
    InterfacePtr<ITreeViewHierarchyAdapter> adapter(getControlView(), IID_ITREEVIEWHIERARCHYADAPTER);
    if (!adapter) {
        dtpAssert::method(__FILE__, __LINE__, __func__, "tvha");
        return;
    }
    expandBelow(manager, adapter, adapter->GetRootNode());
}

void inKARNTreeViewWidget::getSelectedNodes(std::vector<NodeID>& nodes) const {
    if (!getControlView())
        return;
    InterfacePtr<ITreeViewController> controller(getControlView(), IID_ITREEVIEWCONTROLLER);
    if (!controller) {
        dtpAssert::method(__FILE__, __LINE__, __func__, "tvc");
        return;
    }
    // Replaces what the caller's vector held. The early returns leave it untouched, so a caller
    // should pass an empty one to tell that nothing was read.
    nodes = controller->GetSelectedItems();
}

void inKARNTreeViewWidget::deselectAll(bool notify) {
    if (!getControlView())
        return;
    InterfacePtr<ITreeViewController> controller(getControlView(), IID_ITREEVIEWCONTROLLER);
    if (!controller) {
        dtpAssert::method(__FILE__, __LINE__, __func__, "treeViewController");
        return;
    }
    controller->DeselectAll(notify);
}

// Expands nothing itself; showObject is the method that opens the rows above its target.
void inKARNTreeViewWidget::showNode(const NodeID& node) {
    if (!getControlView())
        return;
    InterfacePtr<ITreeViewMgr> manager(getControlView(), IID_ITREEVIEWMGR);
    if (!manager) {
        dtpAssert::method(__FILE__, __LINE__, __func__, "treeViewMgr");
        return;
    }
    manager->ScrollNodeIntoView(node);
}

void inKARNTreeViewWidget::refreshNode(const NodeID& node) {
    if (!getControlView())
        return;
    InterfacePtr<ITreeViewMgr> manager(getControlView(), IID_ITREEVIEWMGR);
    if (!manager) {
        dtpAssert::method(__FILE__, __LINE__, __func__, "treeViewMgr");
        return;
    }
    manager->NodeChanged(node);
}

void inKARNTreeViewWidget::showObject(const dtpIntPath& path, bool notify, bool select) const {
    if (path.empty() || !getControlView())
        return;
    InterfacePtr<ITreeViewController> controller(getControlView(), IID_ITREEVIEWCONTROLLER);
    if (!controller) {
        dtpAssert::method(__FILE__, __LINE__, __func__, "treeViewController");
        return;
    }
    InterfacePtr<ITreeViewMgr> manager(getControlView(), IID_ITREEVIEWMGR);
    if (!manager) {
        dtpAssert::method(__FILE__, __LINE__, __func__, "treeViewMgr");
        return;
    }
    InterfacePtr<ITreeViewHierarchyAdapter> adapter(getControlView(), IID_ITREEVIEWHIERARCHYADAPTER);
    if (!adapter) {
        dtpAssert::method(__FILE__, __LINE__, __func__, "hierAdaptor");
        return;
    }
    NodeID current = adapter->GetRootNode();
    if (!current.IsValid()) {
        dtpAssert::method(__FILE__, __LINE__, __func__, "(theNode != 0)");
        return;
    }
    // Handles all steps but the last. For the path {2,0,1} it takes the root's child 2, then that
    // node's child 0, and expands both; child 1 is fetched after the loop and is not expanded. A
    // path of one step skips the loop.
    for (size_t level = 0; level + 1 < path.size(); ++level) {
        NodeID child = adapter->GetNthChild(current, path[level]);
        if (!child.IsValid()) {
            dtpAssert::method(__FILE__, __LINE__, __func__, "(theChild != 0)");
            return;
        }
        // The converted pointer is not used further: the test only ends the walk in a tree whose
        // nodes are of another kind. Ancestors expanded by then stay open.
        if (!inKARNUIIntNodeID::From(child)) {
            dtpAssert::method(__FILE__, __LINE__, __func__, "(childNode != 0)");
            return;
        }
        if (!manager->IsNodeExpanded(child))
            manager->ExpandNode(child);
        current = std::move(child);
    }
    NodeID target = adapter->GetNthChild(current, path.back());
    if (!target.IsValid()) {
        dtpAssert::method(__FILE__, __LINE__, __func__, "(theNode != 0)");
        return;
    }
    manager->ScrollNodeIntoView(target);
    // A target that is already selected is left as it is, and no change is told. Otherwise the old
    // selection is cleared quietly, so that observers hear at most of the new one, and only when
    // notify is set.
    if (select && !controller->IsSelected(target)) {
        controller->DeselectAll(false);
        controller->Select(target, notify);
    }
}
