/*
 * Keeps a tree view's visible nodes as one flat list of rows in display order and gives widgets to
 * the rows that need them. Requests pass through EnsureBuilt, which lists the rows, applies queued
 * node changes and lays them out, in that order. Code that adds or removes rows marks the hash
 * index and the layout as out of date, and both are remade on the next use. The selection
 * controller finds nodes through the manager's rows, and the manager in turn trims the selection
 * when rows go. The two click handlers climb from the clicked widget to its row, then call the
 * controller or the manager on the row's parent.
 */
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

namespace {
// Widgets without an observer, or whose observer is not an IAttachingObserver, are passed over.
void Attach(IControlView* widget, bool attach) {
    // A row's own observer watches the row while it is shown, as a panel's do.
    if (InterfacePtr<IObserver> observer(widget, IID_IOBSERVER); observer)
        if (auto* attaching = dynamic_cast<IAttachingObserver*>(observer.get())) {
            if (attach) attaching->AutoAttach();
            else attaching->AutoDetach();
        }
}
}  // namespace

void TreeViewMgr::ChangeRoot(bool collapseAll) {
    if (collapseAll) {
        // Without collapseAll both survive: ListAll opens the nodes still in fExpanded again and
        // the view keeps its scroll offset.
        fExpanded.clear();
        fScroll = 0;
    }
    DropAllRows();
    ListAll();
    Layout();
}

void TreeViewMgr::ExpandNode(const NodeID& node) {
    EnsureBuilt();
    InterfacePtr<ITreeViewHierarchyAdapter> adapter(this, IID_ITREEVIEWHIERARCHYADAPTER);
    // A node without children is not entered in fExpanded, so it does not count as open.
    if (!node.IsValid() || !adapter || adapter->GetNumChildren(node) <= 0) return;
    // The insert reports false when the node was open already, which selects the relisting branch
    // below.
    const bool opening = fExpanded.insert(node).second;
    const int32_t row = IndexOf(node);
    if (row < 0) return;  // remembered for when it is shown
    if (!opening) {
        // Open already: its children are listed again, as the model may have grown; the rows
        // that stay keep their widgets.
        RemoveRows(static_cast<size_t>(row) + 1, SubtreeEnd(static_cast<size_t>(row)), true);
    }
    ListUnder(*adapter, static_cast<size_t>(row));
    // Taken only after ListUnder, whose insert can move the storage of fRows and leave an earlier
    // reference dangling.
    Row& opened = fRows[static_cast<size_t>(row)];
    ShowExpander(opened);
    if (opened.widget) FillRow(opened);
    // Only a relisting can lose rows; a first opening just adds them, so the selection stands.
    if (!opening) KeepSelectionShown();
    // Set before the call because Layout returns at once while another layout is running; the flag
    // then carries the work to the next request.
    fLayoutDue = true;
    Layout();
}

void TreeViewMgr::CollapseNode(const NodeID& node) {
    EnsureBuilt();
    // Only this node leaves fExpanded. Open nodes below it stay there, so the subtree comes back
    // as it was when the node is opened again.
    if (fExpanded.erase(node) == 0) return;
    const int32_t row = IndexOf(node);
    if (row < 0) return;
    RemoveRows(static_cast<size_t>(row) + 1, SubtreeEnd(static_cast<size_t>(row)), true);
    Row& closed = fRows[static_cast<size_t>(row)];
    ShowExpander(closed);
    if (closed.widget) FillRow(closed);
    KeepSelectionShown();
    fLayoutDue = true;
    Layout();
}

void TreeViewMgr::NodeChanged(const NodeID& node) {
    // Only queued here. ApplyChanges works through the queue at the next request, or a full
    // listing makes it needless and clears it.
    fChanged.push_back(node);
    fLayoutDue = true;
}

void TreeViewMgr::FillRowsAgain() {
    // Rows put away by a collapse are filled when they come back.
    for (Row& row : fRows)
        if (row.widget) FillRow(row);
    // New content may change a widget's height, which moves the tops of the rows below it.
    fLayoutDue = true;
}

void TreeViewMgr::ScrollNodeIntoView(const NodeID& node) {
    EnsureBuilt();
    const int32_t row = IndexOf(node);
    InterfacePtr<IControlView> tree(this, IID_ICONTROLVIEW);
    if (row < 0 || !tree) return;
    const PMReal top = fTops[static_cast<size_t>(row)];
    // The next row's top is this row's bottom; fTops has one entry more than there are rows, so
    // this also works for the last row.
    const PMReal bottom = fTops[static_cast<size_t>(row) + 1];
    const PMReal height = tree->GetFrame().Height();
    const PMReal before = fScroll;
    // Scrolls by the least that shows the row, and aligns the top of a row taller than the view.
    // With a height of 100 and a scroll of 50, a row from 140 to 160 moves the scroll to 60, and
    // one from 30 to 50 moves it to 30.
    if (top < fScroll || bottom - top > height) fScroll = top;
    else if (bottom > fScroll + height) fScroll = bottom - height;
    if (fScroll != before) {
        fLayoutDue = true;
        Layout();
    }
}

int32_t TreeViewMgr::GetRowCount() const {
    // The const getters can do this work because the row state is mutable: the first question
    // asked lists and lays out the tree.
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
    if (row < 0 || row >= GetRowCount()) return nullptr;
    Row& shown = fRows[static_cast<size_t>(row)];
    // A widget still waiting for a refill is not handed out as it stands; it goes through MakeRow
    // first.
    if (shown.widget && !shown.refill) return shown.widget.get();
    InterfacePtr<IControlView> tree(this, IID_ICONTROLVIEW);
    if (!tree) return nullptr;
    // Asked for out of view: made where it stands, and the tree view takes it at once. Its
    // place among the tree view's children is put right by the next layout.
    const PMReal estimate = HeightOf(shown);
    MakeRow(shown);
    if (!shown.widget) return nullptr;
    const PMReal top = fTops[static_cast<size_t>(row)];
    const PMReal height = shown.widget->GetFrame().Height();
    const PMReal width = tree->GetFrame().Width();
    shown.widget->SetFrame(PMRect(shown.indent, top, width > shown.indent ? width : shown.indent, top + height));
    // The rows below were placed using the estimate, so a different height leaves their tops out
    // of date until the next layout.
    if (height != estimate) fLayoutDue = true;
    if (!shown.widget->GetParentView()) {
        tree->AddChild(shown.widget);
        Attach(shown.widget, true);
        fLayoutDue = true;
    } else if (fDetached.erase(shown.widget.get())) {
        Attach(shown.widget, true);
    }
    return shown.widget.get();
}

int32_t TreeViewMgr::GetWidgetRow(const IControlView* widget) const {
    EnsureBuilt();
    // Matches the row's own widget, not a view inside it; a null widget gives -1.
    for (size_t row = 0; widget && row < fRows.size(); ++row)
        if (fRows[row].widget.get() == widget) return static_cast<int32_t>(row);
    return -1;
}

int32_t TreeViewMgr::FindRow(const NodeID& node) const {
    EnsureBuilt();
    return IndexOf(node);
}

std::pair<int32_t, int32_t> TreeViewMgr::GetRowsInView() const {
    EnsureBuilt();
    InterfacePtr<IControlView> tree(this, IID_ICONTROLVIEW);
    if (!tree || fRows.empty()) return {0, 0};
    const PMReal bottom = fScroll + tree->GetFrame().Height();
    // The first row whose bottom is below the scrolled top, up to the first whose top is at the
    // bottom or below.
    const auto first = std::upper_bound(fTops.begin() + 1, fTops.end(), fScroll) - (fTops.begin() + 1);
    // With tops 0, 20, 40 and a last bottom of 60, a scroll of 20 and a height of 30 give {1, 3}:
    // row 0 ends exactly at the scrolled top and is left out, while row 2 starts above 50 and is
    // in.
    const auto end = std::lower_bound(fTops.begin(), fTops.end() - 1, bottom) - fTops.begin();
    return {static_cast<int32_t>(first), static_cast<int32_t>(std::max(first, end))};
}

void TreeViewMgr::EnsureBuilt() const {
    // A row's widget manager may ask for rows while the layout makes them: it sees them as
    // they stand, and a change it makes waits for the next request.
    if (fLaying) return;
    // Listing comes first because it clears fChanged: fresh rows already show the model as it is
    // now.
    if (!fListed) ListAll();
    if (!fChanged.empty()) ApplyChanges();
    InterfacePtr<IControlView> tree(this, IID_ICONTROLVIEW);
    // A resized tree view is laid out again even if no row changed, as the row widths and the rows
    // in view depend on its frame.
    if (fLayoutDue || (tree && tree->GetFrame() != fLaidOutFrame)) Layout();
}

void TreeViewMgr::ListBelow(const ITreeViewHierarchyAdapter& adapter, const NodeID& parent, int32_t depth,
                            std::vector<Row>& out) const {
    // Rows are appended depth first, each node directly before its own children. An open A with
    // children B and C, followed by a sibling D, gives A, B, C, D at depths 1, 2, 2, 1.
    const int32_t count = adapter.GetNumChildren(parent);
    for (int32_t nth = 0; nth < count; ++nth) {
        if (!adapter.ShouldAddNthChild(parent, nth)) continue;
        NodeID child = adapter.GetNthChild(parent, nth);
        if (!child.IsValid()) continue;
        // Looked up, like the hash, before child is moved into the row and can no longer be relied
        // on.
        const bool expanded = fExpanded.contains(child);
        Row row;
        row.hash = child.Hash();
        row.depth = depth;
        row.node = std::move(child);
        out.push_back(std::move(row));
        // The node is copied: the rows below it grow the vector that holds it.
        if (expanded) ListBelow(adapter, NodeID(out.back().node), depth + 1, out);
    }
}

void TreeViewMgr::ListUnder(const ITreeViewHierarchyAdapter& adapter, size_t row) const {
    // Collected in a vector of its own: ListBelow holds a reference to the parent's node inside
    // fRows, which appending to fRows could invalidate.
    std::vector<Row> below;
    ListBelow(adapter, fRows[row].node, fRows[row].depth + 1, below);
    const auto at = fRows.begin() + static_cast<std::ptrdiff_t>(row) + 1;
    fRows.insert(at, std::make_move_iterator(below.begin()), std::make_move_iterator(below.end()));
    fIndexValid = false;
    fLayoutDue = true;
}

void TreeViewMgr::ListAll() const {
    // Set even if no adapter is found below, so an empty tree is not listed again on each request.
    fListed = true;
    fChanged.clear();
    DropAllRows();
    fIndexValid = false;
    fLayoutDue = true;
    InterfacePtr<ITreeViewHierarchyAdapter> adapter(this, IID_ITREEVIEWHIERARCHYADAPTER);
    InterfacePtr<ITreeViewWidgetMgr> widgets(this, IID_ITREEVIEWWIDGETMGR);
    if (!adapter || !widgets) return;
    const NodeID root = adapter->GetRootNode();
    // The root has no row of its own; its children start at depth 1.
    if (root.IsValid()) ListBelow(*adapter, root, 1, fRows);
    KeepSelectionShown();
}

void TreeViewMgr::ApplyChanges() const {
    InterfacePtr<ITreeViewHierarchyAdapter> adapter(this, IID_ITREEVIEWHIERARCHYADAPTER);
    // Taken into a local vector because ListAll clears fChanged, and a node queued while this loop
    // runs must not disturb the loop.
    std::vector<NodeID> changed = std::move(fChanged);
    fChanged.clear();
    if (!adapter) return;
    const NodeID root = adapter->GetRootNode();
    for (const NodeID& node : changed) {
        // A widget put away for this node by a collapse shows its old state, so it is dropped and
        // not taken back later.
        if (auto kept = fPutAway.find(node); kept != fPutAway.end()) {
            // fDetached holds bare addresses, so the entry goes before the widget may be freed.
            fDetached.erase(kept->second.get());
            fPutAway.erase(kept);
        }
        // A change of the root concerns every row. The full listing covers the remaining changed
        // nodes too, hence the return.
        if (!node.IsValid() || node == root) {
            ListAll();
            return;
        }
        // Looked up afresh for each node, since the changes handled before it may have moved the
        // rows.
        const int32_t row = IndexOf(node);
        if (row < 0) continue;
        // The row stays in the list without a widget, and the layout makes a new one if the row is
        // in view.
        LetGo(fRows[static_cast<size_t>(row)], false);
        RemoveRows(static_cast<size_t>(row) + 1, SubtreeEnd(static_cast<size_t>(row)), false);
        if (fExpanded.contains(node)) ListUnder(*adapter, static_cast<size_t>(row));
    }
    KeepSelectionShown();
    fLayoutDue = true;
}

PMReal TreeViewMgr::HeightOf(const Row& row) const {
    // A widget waiting for a refill may change its height, so the common estimate is used for it.
    // The estimate is 0 until a first row has been made.
    return row.widget && !row.refill ? row.widget->GetFrame().Height() : fRowHeight;
}

void TreeViewMgr::Layout() const {
    InterfacePtr<IControlView> tree(this, IID_ICONTROLVIEW);
    if (!tree || fLaying) return;
    // Cleared before the work starts, so that a change made by a widget manager during the layout
    // sets it again and is not lost.
    fLayoutDue = false;
    fLaying = true;
    // Resets fLaying on each way out, the early return below included; left set, it would stop all
    // later listing and layout.
    struct Done {
        bool& laying;
        ~Done() { laying = false; }
    } done{fLaying};
    fLaidOutFrame = tree->GetFrame();
    const PMReal viewTop = fScroll;
    const PMReal viewBottom = fScroll + fLaidOutFrame.Height();
    const PMReal width = fLaidOutFrame.Width();
    // One walk down the rows: each row's top from the heights above it; the rows that meet the
    // view are made (or filled again) on the way, so that a row made there gives its own height
    // to those below; rows made before are only moved.
    fTops.resize(fRows.size() + 1);
    PMReal top = 0;
    std::vector<IControlView*> shown;
    for (size_t index = 0; index < fRows.size(); ++index) {
        Row& row = fRows[index];
        fTops[index] = top;
        // With no height known yet there is no estimate to go by, so the row is made even outside
        // the view in order to supply one.
        const bool unknown = fRowHeight <= 0 && !row.widget;
        const PMReal estimate = HeightOf(row);
        // With a view from 50 to 150 and an estimate of 20, a row at 40 is made because it reaches
        // 60. A row at 30 only touches the edge at 50 and is not.
        if ((!row.widget || row.refill) && (unknown || (top < viewBottom && top + estimate > viewTop))) MakeRow(row);
        if (row.widget) {
            const PMReal height = row.widget->GetFrame().Height();
            // The right edge is never left of the indent: a width of 10 with an indent of 20 gives
            // an empty band at 20, not an inverted rectangle.
            const PMRect band(row.indent, top, width > row.indent ? width : row.indent, top + height);
            if (row.widget->GetFrame() != band) row.widget->SetFrame(band);
            // Takes in every row that has a widget, also those scrolled out of view; they remain
            // children of the tree view at their own tops.
            shown.push_back(row.widget.get());
            top += height;
        } else {
            top += fRowHeight;
        }
    }
    fTops[fRows.size()] = top;
    // A row put away and shown again before the tree view let go of it listens again.
    for (IControlView* widget : shown)
        if (fDetached.erase(widget)) Attach(widget, true);
    // The tree view holds the rows made, in the order of the rows.
    bool same = tree->ChildCount() == static_cast<int32_t>(shown.size());
    // When the children already are these widgets in this order, as after a plain scroll over rows
    // made before, the tree view is not emptied and filled again.
    for (size_t i = 0; same && i < shown.size(); ++i) same = tree->GetChild(static_cast<int32_t>(i)) == shown[i];
    if (same) {
        fDetached.clear();
        return;
    }
    // Widgets still noted here belong to rows put away. Their observers are detached already and
    // the tree view is about to let go of them.
    fDetached.clear();
    std::unordered_set<const IControlView*> before;
    // Noted before the children are removed, to tell widgets the tree view held already from new
    // ones.
    for (int32_t i = 0; i < tree->ChildCount(); ++i) before.insert(tree->GetChild(i));
    tree->RemoveAllChildren();
    for (IControlView* widget : shown) {
        tree->AddChild(widget);
        // Only new widgets attach here. Those held before are still attached, or were attached
        // again above, and must not be attached twice.
        if (!before.contains(widget)) Attach(widget, true);
    }
}

void TreeViewMgr::MakeRow(Row& row) const {
    InterfacePtr<ITreeViewWidgetMgr> widgets(this, IID_ITREEVIEWWIDGETMGR);
    if (!widgets) return;
    if (!row.widget) {
        // A widget put away is found by its node. It leaves fPutAway as it is taken, so a widget
        // is never both in a row and put away.
        if (auto kept = fPutAway.find(row.node); kept != fPutAway.end()) {
            row.widget = std::move(kept->second);
            fPutAway.erase(kept);
            row.refill = true;
        }
    }
    if (!row.widget) {
        row.widget.reset(widgets->CreateWidgetForNode(row.node));
        // Every row has a widget, so that each row the tree view shows has its band.
        if (!row.widget) {
            UIState* state = UIState::Current();
            row.widget.reset(state ? state->BuildEmptyRow() : nullptr);
            if (!row.widget) return;
        }
        // Needed once per widget, as one taken back from fPutAway returns to the same node. The
        // click handlers read the node from here.
        if (InterfacePtr<ITreeNodeIDData> data(row.widget, IID_ITREENODEIDDATA); data) data->Set(row.node);
        row.refill = true;
    }
    FillRow(row);
    row.indent = widgets->GetIndentForNode(row.node);
    // Read after filling, which may have changed the height. The first height above 0 then serves
    // as the estimate for all rows not made yet.
    if (fRowHeight <= 0) fRowHeight = row.widget->GetFrame().Height();
}

void TreeViewMgr::FillRow(Row& row) const {
    InterfacePtr<ITreeViewWidgetMgr> widgets(this, IID_ITREEVIEWWIDGETMGR);
    if (!widgets || !row.widget) return;
    row.refill = false;
    // The expander is set before the widget manager is called, so whatever the manager does to the
    // row has the last word.
    ShowExpander(row);
    widgets->ApplyNodeIDToWidget(row.node, row.widget, 0);
}

void TreeViewMgr::ShowExpander(const Row& row) const {
    if (!row.widget) return;
    // A row without an expander, or with one that has no boolean data, is left as it is.
    InterfacePtr<IControlView> expanderView(row.widget->FindWidget(kTreeNodeExpanderWidgetID, 9999));
    if (InterfacePtr<IBooleanControlData> expander(expanderView, IID_IBOOLEANCONTROLDATA); expander) {
        if (fExpanded.contains(row.node)) expander->Select(false);
        else expander->Deselect(false);
    }
}

void TreeViewMgr::LetGo(Row& row, bool keep) const {
    if (!row.widget) return;
    // Forgets any earlier note first; the address is entered again below only if the widget is
    // kept while the tree view holds it.
    fDetached.erase(row.widget.get());
    if (row.widget->GetParentView()) {
        Attach(row.widget, false);
        if (keep) fDetached.insert(row.widget.get());
    }
    if (keep) {
        InterfacePtr<IControlView>& kept = fPutAway[row.node];
        // A widget put away earlier for the same node is about to be replaced, so its address must
        // not stay behind in fDetached.
        if (kept) fDetached.erase(kept.get());
        kept = std::move(row.widget);
    }
    row.widget.reset();
    // The tree view still holds the widget as a child; the next layout finds that the children
    // differ from the rows and removes it.
    fLayoutDue = true;
}

size_t TreeViewMgr::SubtreeEnd(size_t row) const {
    // For rows at depths 1, 2, 3, 2, 1 the end is 4 for row 0 and 3 for row 1. A row with nothing
    // below it gives row + 1, an empty range for RemoveRows.
    size_t end = row + 1;
    while (end < fRows.size() && fRows[end].depth > fRows[row].depth) ++end;
    return end;
}

void TreeViewMgr::RemoveRows(size_t first, size_t end, bool keep) const {
    if (first >= end) return;
    // The widgets are let go while their rows still exist, because LetGo needs the row's node as
    // the key for fPutAway.
    for (size_t index = first; index < end; ++index) LetGo(fRows[index], keep);
    fRows.erase(fRows.begin() + static_cast<std::ptrdiff_t>(first), fRows.begin() + static_cast<std::ptrdiff_t>(end));
    fIndexValid = false;
    fLayoutDue = true;
}

void TreeViewMgr::DropAllRows() const {
    InterfacePtr<IControlView> tree(this, IID_ICONTROLVIEW);
    // Has to come before RemoveAllChildren, since the rows' widgets are reached through the tree
    // view's children.
    if (tree) DetachRowObservers(tree);
    for (Row& row : fRows) row.widget.reset();
    if (tree) tree->RemoveAllChildren();
    std::vector<Row>().swap(fRows);
    fPutAway.clear();
    fDetached.clear();
    fIndexValid = false;
    fLayoutDue = true;
}

int32_t TreeViewMgr::IndexOf(const NodeID& node) const {
    if (!node.IsValid()) return -1;
    if (!fIndexValid) {
        // The rows by bucket of their hash, a bucket's rows side by side: made in three walks
        // over the rows, whatever the hashes are.
        size_t buckets = 1;
        while (buckets < fRows.size()) buckets *= 2;
        // A power of two lets a bit mask choose the bucket: 5 rows get 8 buckets and the mask 7.
        // The extra entry marks the end of the last bucket.
        fBucketStart.assign(buckets + 1, 0);
        for (const Row& row : fRows) ++fBucketStart[(row.hash & (buckets - 1)) + 1];
        // Turns counts into start positions: bucket counts 2, 0, 1, 0 are stored as 0, 2, 0, 1, 0
        // and become 0, 2, 2, 3, 3, so bucket 2 lies at [2, 3).
        for (size_t b = 0; b < buckets; ++b) fBucketStart[b + 1] += fBucketStart[b];
        fBucketRows.resize(fRows.size());
        // A separate set of write positions, as fBucketStart itself must keep the starts for the
        // lookups.
        std::vector<int32_t> next(fBucketStart.begin(), fBucketStart.end() - 1);
        for (size_t row = 0; row < fRows.size(); ++row)
            fBucketRows[static_cast<size_t>(next[fRows[row].hash & (buckets - 1)]++)] = static_cast<int32_t>(row);
        fIndexValid = true;
    }
    const std::size_t hash = node.Hash();
    // fBucketStart has one entry more than there are buckets, so its size less 2 is the mask. With
    // no rows there is one empty bucket and the result is -1.
    const size_t bucket = hash & (fBucketStart.size() - 2);
    for (int32_t at = fBucketStart[bucket]; at < fBucketStart[bucket + 1]; ++at) {
        const Row& row = fRows[static_cast<size_t>(fBucketRows[static_cast<size_t>(at)])];
        // Different nodes can share a hash, so the node itself decides; comparing the stored hash
        // first rules out most others cheaply.
        if (row.hash == hash && row.node == node) return fBucketRows[static_cast<size_t>(at)];
    }
    return -1;
}

void TreeViewMgr::KeepSelectionShown() const {
    InterfacePtr<ITreeViewController> controller(this, IID_ITREEVIEWCONTROLLER);
    // Asks IndexOf and not FindRow, which would enter EnsureBuilt again while the rows are still
    // being brought up to date.
    if (auto* selection = dynamic_cast<TreeViewController*>(controller.get()))
        selection->KeepShown([this](const NodeID& node) { return IndexOf(node) >= 0; });
}

void TreeViewMgr::DetachRowObservers(IControlView* tree) {
    for (int32_t i = 0; tree && i < tree->ChildCount(); ++i) Attach(tree->GetChild(i), false);
}

void TreeViewController::Select(const NodeID& node, bool notify) {
    InterfacePtr<ITreeViewMgr> mgr(this, IID_ITREEVIEWMGR);
    auto* rows = dynamic_cast<TreeViewMgr*>(mgr.get());
    // FindRow is asked before fSelected on purpose: it can bring the rows up to date, which may
    // remove nodes from the selection. A node without a row cannot be selected.
    if (!rows || rows->FindRow(node) < 0 || fSelected.contains(node)) return;
    // Adds to the selection and does not replace it. fSelected and fSelectionOrder hold the same
    // nodes, so a change to one must be made to the other.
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
    // An empty selection stays as it is and no message is sent.
    if (fSelected.empty()) return;
    fSelected.clear();
    fSelectionOrder.clear();
    Tell(notify);
}

std::vector<NodeID> TreeViewController::GetSelectedItems() const {
    std::vector<NodeID> selected;
    const UIState* ui = UIState::Current();
    // Row order is also what applies when there is no current UI state.
    if (ui && ui->GetTreeSelectionListing() != UIState::TreeSelectionListing::kRowOrder) {
        selected = fSelectionOrder;
        if (ui->GetTreeSelectionListing() == UIState::TreeSelectionListing::kReverseSelectionOrder)
            std::reverse(selected.begin(), selected.end());
        return selected;
    }
    InterfacePtr<ITreeViewMgr> mgr(this, IID_ITREEVIEWMGR);
    auto* rows = dynamic_cast<TreeViewMgr*>(mgr.get());
    if (!rows) return selected;
    // By row: each selected node found through the index, not by a walk down the rows.
    std::vector<std::pair<int32_t, const NodeID*>> byRow;
    for (const NodeID& node : fSelectionOrder)
        if (const int32_t row = rows->FindRow(node); row >= 0) byRow.emplace_back(row, &node);
    // Each selected node has a row of its own, so the row number alone decides: nodes selected at
    // rows 5 and then 2 come back as 2, 5.
    std::sort(byRow.begin(), byRow.end());
    for (const auto& [row, node] : byRow) selected.push_back(*node);
    return selected;
}

void TreeViewController::KeepShown(const std::function<bool(const NodeID&)>& shown) {
    std::erase_if(fSelected, [&](const NodeID& node) { return !shown(node); });
    std::erase_if(fSelectionOrder, [&](const NodeID& node) { return !shown(node); });
}

void TreeViewController::Tell(bool notify) {
    if (!notify) return;
    InterfacePtr<ISubject> subject(this, IID_ISUBJECT);
    // Sent after both containers have been changed, so an observer that asks for the selection
    // gets the new one.
    if (subject) subject->ModelChange(kListSelectionChangedMessage, IID_ITREEVIEWCONTROLLER, this);
}

bool TreeNodeEventHandler::RButtonDn(IControlView* widget) {
    // The climb starts at the clicked widget itself, so a click on the row or on a view inside it
    // finds the same row.
    for (IControlView* row = widget; row; row = row->GetParentView()) {
        InterfacePtr<ITreeNodeIDData> data(row, IID_ITREENODEIDDATA);
        if (!data) continue;
        InterfacePtr<ITreeViewController> controller(row->GetParentView(), IID_ITREEVIEWCONTROLLER);
        const NodeID node = data->Get();
        if (!controller || !node.IsValid()) return false;
        if (!controller->IsSelected(node)) {
            // Cleared quietly, so that observers hear of one change and not of an empty selection
            // in between.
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
        // The nearest row settles the matter: if its parent is no tree view, the click is
        // unhandled and the climb does not go on.
        if (!mgr) return false;
        // The node is copied before the manager is called, which may fill this row's widget again.
        const NodeID node = data->Get();
        if (mgr->IsNodeExpanded(node)) mgr->CollapseNode(node);
        else mgr->ExpandNode(node);
        return true;
    }
    return false;
}
