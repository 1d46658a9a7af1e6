#include "host/ui/TreeView.h"

#include "host/ui/CDialogObserver.h"
#include "host/ui/IControlData.h"

#include "host/core/InterfacePtr.h"
#include "host/session/ISubject.h"
#include "host/ui/IControlView.h"
#include "host/ui/UIState.h"

#include <algorithm>

IControlView* CTreeViewWidgetMgr::CreateRowFromResource(int32_t resourceID) {
    UIState* state = UIState::Current();
    return state ? state->BuildView(resourceID) : nullptr;
}

void TreeViewMgr::ChangeRoot(bool collapseAll) {
    if (collapseAll) {
        fExpanded.clear();
        fScroll = 0;
    }
    Rebuild();
}

void TreeViewMgr::ExpandNode(const NodeID& node) {
    InterfacePtr<ITreeViewHierarchyAdapter> adapter(this, IID_ITREEVIEWHIERARCHYADAPTER);
    if (!node.IsValid() || !adapter || adapter->GetNumChildren(node) <= 0) return;
    fExpanded.insert(node);
    Rebuild();
}

void TreeViewMgr::CollapseNode(const NodeID& node) {
    if (fExpanded.erase(node) > 0) Rebuild();
}

void TreeViewMgr::ScrollNodeIntoView(const NodeID& node) {
    const int32_t row = FindRow(node);
    InterfacePtr<IControlView> tree(this, IID_ICONTROLVIEW);
    IControlView* widget = row >= 0 && tree ? tree->GetChild(row) : nullptr;
    if (!widget) return;
    const PMRect band = widget->GetFrame();
    const PMReal height = tree->GetFrame().Height();
    if (band.Top() < fScroll || band.Height() > height) fScroll = band.Top();
    else if (band.Bottom() > fScroll + height) fScroll = band.Bottom() - height;
}

int32_t TreeViewMgr::GetRowCount() const {
    EnsureBuilt();
    return static_cast<int32_t>(fRows.size());
}

NodeID_rv TreeViewMgr::GetRowNode(int32_t row) const {
    EnsureBuilt();
    return row >= 0 && row < GetRowCount() ? fRows[static_cast<size_t>(row)].node : NodeID();
}

int32_t TreeViewMgr::GetRowDepth(int32_t row) const {
    EnsureBuilt();
    return row >= 0 && row < GetRowCount() ? fRows[static_cast<size_t>(row)].depth : 0;
}

IControlView* TreeViewMgr::GetRowWidget(int32_t row) const {
    EnsureBuilt();
    InterfacePtr<IControlView> tree(this, IID_ICONTROLVIEW);
    return tree ? tree->GetChild(row) : nullptr;
}

int32_t TreeViewMgr::FindRow(const NodeID& node) const {
    EnsureBuilt();
    for (size_t row = 0; row < fRows.size(); ++row)
        if (fRows[row].node == node) return static_cast<int32_t>(row);
    return -1;
}

void TreeViewMgr::EnsureBuilt() const {
    if (!fBuilt) Rebuild();
}

void TreeViewMgr::AddRows(const ITreeViewHierarchyAdapter& adapter, const NodeID& parent, int32_t depth) const {
    const int32_t count = adapter.GetNumChildren(parent);
    for (int32_t nth = 0; nth < count; ++nth) {
        if (!adapter.ShouldAddNthChild(parent, nth)) continue;
        NodeID child = adapter.GetNthChild(parent, nth);
        if (!child.IsValid()) continue;
        const bool expanded = fExpanded.contains(child);
        fRows.push_back({child, depth});
        if (expanded) AddRows(adapter, child, depth + 1);
    }
}

void TreeViewMgr::DetachRowObservers(IControlView* tree) {
    for (int32_t i = 0; tree && i < tree->ChildCount(); ++i)
        if (InterfacePtr<IObserver> observer(tree->GetChild(i), IID_IOBSERVER); observer)
            if (auto* attaching = dynamic_cast<IAttachingObserver*>(observer.get())) attaching->AutoDetach();
}

void TreeViewMgr::Rebuild() const {
    fBuilt = true;
    fRows.clear();
    InterfacePtr<IControlView> tree(this, IID_ICONTROLVIEW);
    InterfacePtr<ITreeViewHierarchyAdapter> adapter(this, IID_ITREEVIEWHIERARCHYADAPTER);
    InterfacePtr<ITreeViewWidgetMgr> widgets(this, IID_ITREEVIEWWIDGETMGR);
    if (!tree || !adapter || !widgets) return;
    DetachRowObservers(tree);
    tree->RemoveAllChildren();
    const NodeID root = adapter->GetRootNode();
    if (root.IsValid()) AddRows(*adapter, root, 1);
    std::set<NodeID> shown;
    PMReal top = 0;
    const PMReal width = tree->GetFrame().Width();
    // Every row has a widget, so that row n is child n of the tree view.
    for (Row& row : fRows) {
        InterfacePtr<IControlView> widget(widgets->CreateWidgetForNode(row.node));
        if (!widget) {
            UIState* state = UIState::Current();
            widget.reset(state ? state->BuildEmptyRow() : nullptr);
            if (!widget) continue;
        }
        if (InterfacePtr<ITreeNodeIDData> data(widget, IID_ITREENODEIDDATA); data) data->Set(row.node);
        InterfacePtr<IControlView> expanderView(widget->FindWidget(kTreeNodeExpanderWidgetID, 9999));
        if (InterfacePtr<IBooleanControlData> expander(expanderView, IID_IBOOLEANCONTROLDATA); expander) {
            if (fExpanded.contains(row.node)) expander->Select(false);
            else expander->Deselect(false);
        }
        widgets->ApplyNodeIDToWidget(row.node, widget, 0);
        const PMReal indent = widgets->GetIndentForNode(row.node);
        const PMReal height = widget->GetFrame().Height();
        widget->SetFrame(PMRect(indent, top, width > indent ? width : indent, top + height));
        top += height;
        tree->AddChild(widget);
        // A row's own observer watches the row while it is shown, as a panel's do.
        if (InterfacePtr<IObserver> observer(widget, IID_IOBSERVER); observer)
            if (auto* attaching = dynamic_cast<IAttachingObserver*>(observer.get())) attaching->AutoAttach();
        shown.insert(row.node);
    }
    InterfacePtr<ITreeViewController> controller(this, IID_ITREEVIEWCONTROLLER);
    if (auto* selection = dynamic_cast<TreeViewController*>(controller.get())) selection->KeepShown(shown);
}

void TreeViewController::Select(const NodeID& node, bool notify) {
    InterfacePtr<ITreeViewMgr> mgr(this, IID_ITREEVIEWMGR);
    auto* rows = dynamic_cast<TreeViewMgr*>(mgr.get());
    if (!rows || rows->FindRow(node) < 0 || fSelected.contains(node)) return;
    fSelected.insert(node);
    fSelectionOrder.push_back(node);
    Tell(notify);
}

void TreeViewController::Deselect(const NodeID& node, bool notify) {
    if (fSelected.erase(node) == 0) return;
    std::erase(fSelectionOrder, node);
    Tell(notify);
}

void TreeViewController::DeselectAll(bool notify) {
    if (fSelected.empty()) return;
    fSelected.clear();
    fSelectionOrder.clear();
    Tell(notify);
}

std::vector<NodeID> TreeViewController::GetSelectedItems() const {
    std::vector<NodeID> selected;
    const UIState* ui = UIState::Current();
    if (ui && ui->GetTreeSelectionListing() != UIState::TreeSelectionListing::kRowOrder) {
        selected = fSelectionOrder;
        if (ui->GetTreeSelectionListing() == UIState::TreeSelectionListing::kReverseSelectionOrder)
            std::reverse(selected.begin(), selected.end());
        return selected;
    }
    InterfacePtr<ITreeViewMgr> mgr(this, IID_ITREEVIEWMGR);
    if (!mgr) return selected;
    for (int32_t row = 0; row < mgr->GetRowCount(); ++row) {
        NodeID node = mgr->GetRowNode(row);
        if (fSelected.contains(node)) selected.push_back(std::move(node));
    }
    return selected;
}

void TreeViewController::KeepShown(const std::set<NodeID>& shown) {
    std::erase_if(fSelected, [&](const NodeID& node) { return !shown.contains(node); });
    std::erase_if(fSelectionOrder, [&](const NodeID& node) { return !shown.contains(node); });
}

void TreeViewController::Tell(bool notify) {
    if (!notify) return;
    InterfacePtr<ISubject> subject(this, IID_ISUBJECT);
    if (subject) subject->ModelChange(kListSelectionChangedMessage, IID_ITREEVIEWCONTROLLER, this);
}

bool TreeNodeEventHandler::RButtonDn(IControlView* widget) {
    for (IControlView* row = widget; row; row = row->GetParentView()) {
        InterfacePtr<ITreeNodeIDData> data(row, IID_ITREENODEIDDATA);
        if (!data) continue;
        InterfacePtr<ITreeViewController> controller(row->GetParentView(), IID_ITREEVIEWCONTROLLER);
        const NodeID node = data->Get();
        if (!controller || !node.IsValid()) return false;
        if (!controller->IsSelected(node)) {
            controller->DeselectAll(false);
            controller->Select(node, true);
        }
        return true;
    }
    return false;
}

bool TreeExpanderEventHandler::LButtonDn(IControlView* widget) {
    // The row is the nearest view above that knows its node; the tree view holds the row.
    for (IControlView* row = widget; row; row = row->GetParentView()) {
        InterfacePtr<ITreeNodeIDData> data(row, IID_ITREENODEIDDATA);
        if (!data) continue;
        IControlView* tree = row->GetParentView();
        InterfacePtr<ITreeViewMgr> mgr(tree, IID_ITREEVIEWMGR);
        if (!mgr) return false;
        const NodeID node = data->Get();
        if (mgr->IsNodeExpanded(node)) mgr->CollapseNode(node);
        else mgr->ExpandNode(node);
        return true;
    }
    return false;
}
