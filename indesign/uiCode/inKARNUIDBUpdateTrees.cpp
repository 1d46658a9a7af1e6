/*
 * Feeds the two trees of the dialog from their models and carries check box clicks back. The
 * hierarchy adaptors answer child counts, and the widget managers build a row and fill it through
 * applyRow, which gets its values from mainRow or objectListRow. A click runs the other way: the
 * row's observer finds the node's path and its tree, changes the selection in that tree's model,
 * has the rows filled again and tells the dialog's controller. The model must change first, since
 * the refilled rows take their check states from it.
 */
#include "indesign/uiCode/inKARNUIDBUpdateTrees.h"

#include "generic/dtpLogFrontEnds.h"
#include "generic/ui/dtpDBUpdateModel.h"
#include "generic/ui/dtpObjectListDBUpdateModel.h"
#include "host/core/InterfacePtr.h"
#include "host/session/ISubject.h"
#include "host/ui/CDialogController.h"
#include "host/ui/IControlData.h"
#include "host/ui/IControlView.h"
#include "host/ui/IWidgetParent.h"
#include "indesign/uiCode/inKARNControlWidgets.h"
#include "indesign/uiCode/inKARNPanelControlDataAdaptor.h"
#include "indesign/uiCode/inKARNUIIntNodeID.h"
#include "indesign/uiCode/inKARNUIObjTypeIconCustomView.h"
#include "indesign/uiCode/inKARNUIQueryParent.h"

namespace {

// The subject of the row's check box; null when the row has none.
InterfacePtr<ISubject> checkBoxSubject(const IPMUnknown* observer) {
    InterfacePtr<IControlView> row(observer, IID_ICONTROLVIEW);
    InterfacePtr<IControlView> box(row ? row->FindWidget(kinKARNUIDBUpdateRowCheckBoxWidgetID, 1) : nullptr);
    return InterfacePtr<ISubject>(box, IID_ISUBJECT);
}

}  // namespace

// Climbs from the widget to the dialog's controller. A widget without a parent interface, no
// controller above it and a controller that is no listener all give false; asserting is left to
// the caller.
bool inKARNUIDBUpdateTellSelectionsUpdated(const IPMUnknown* widget) {
    InterfacePtr<IWidgetParent> parent(widget, IID_IWIDGETPARENT);
    if (!parent) return false;
    InterfacePtr<IDialogController> controller = inKARNUIQueryParent<IDialogController>(parent);
    // The listener is a plain C++ class, not an interface with an ID, so it is reached by a cast
    // from the controller. The cast pointer owns nothing: controller must stay in scope until the
    // call returns.
    auto* listener = dynamic_cast<inKARNUIDBUpdateSelectionsListener*>(controller.get());
    if (!listener) return false;
    listener->selectionsUpdated();
    return true;
}

std::size_t inKARNUIDBUpdateTreeViewHierarchyAdaptor::getNumChildren(const dtpIntPath& path) const {
    // The model's count is signed. Anything below one becomes 0, because a -1 cast to size_t would
    // turn into an enormous number of children.
    const long count = dtpDBUpdateModel::getNumChildren(path);
    return count > 0 ? static_cast<std::size_t>(count) : 0;
}

std::size_t inKARNUIObjectListDBUpdateTreeViewHierarchyAdaptor::getNumChildren(const dtpIntPath& path) const {
    const long count = dtpObjectListDBUpdateModel::getNumChildren(path);
    return count > 0 ? static_cast<std::size_t>(count) : 0;
}

// The node is not looked at here: every row starts out alike and gets its content in
// ApplyNodeIDToWidget.
IControlView* inKARNUIDBUpdateRowWidgetMgr::CreateWidgetForNode(const NodeID&) const {
    return CreateRowFromResource(kinKARNUIDBUpdateRowResourceID);
}

// Both trees answer with the main tree's ID, so this type cannot tell them apart. The row observer
// asks the tree view for its own widget ID instead.
WidgetID inKARNUIDBUpdateRowWidgetMgr::GetWidgetTypeForNode(const NodeID&) const {
    return kinKARNUIDBUpdateTreeWidgetID;
}

PMReal inKARNUIDBUpdateRowWidgetMgr::GetIndentForNode(const NodeID& node) const {
    const inKARNUIIntNodeID* id = inKARNUIIntNodeID::From(node);
    if (!id) {
        dtpAssert::method(__FILE__, __LINE__, __func__, "nodeID");
        return 0;
    }
    // Paths of length 0 and 1 both sit at the left edge; a path of three ints is indented 10 * (3
    // - 1) = 20. The test for 0 is needed because depth is unsigned and depth - 1 would wrap.
    const std::size_t depth = id->getPath().size();
    return depth > 0 ? 10.0 * static_cast<double>(depth - 1) : 0.0;
}

// The trees differ here only in contentOf, which turns a path into the row's values. A null row
// skips the filling but still reaches the base class.
bool inKARNUIDBUpdateRowWidgetMgr::applyRow(const NodeID& node, IControlView* row, int32_t message,
                                            RowContent (*contentOf)(const dtpIntPath& path)) const {
    const inKARNUIIntNodeID* id = inKARNUIIntNodeID::From(node);
    if (!id) {
        dtpAssert::method(__FILE__, __LINE__, __func__, "nodeID");
        return false;
    }
    if (row) {
        const RowContent content = contentOf(id->getPath());
        const IControlViewIPanelControlDataAdaptor rowPanel(row);
        inKARNWidget expander(kTreeNodeExpanderWidgetID);
        inKARNObjectIconWidget icon(kinKARNUIDBUpdateRowIconWidgetID);
        inKARNCheckBoxWidget check(kinKARNUIDBUpdateRowCheckBoxWidgetID);
        inKARNRowTextWidget text(kinKARNUIDBUpdateRowTextWidgetID);
        // The four widget objects know only their IDs until activate ties them to this row, so
        // this comes before any of them is set or moved.
        expander.activate(rowPanel);
        icon.activate(rowPanel);
        check.activate(rowPanel);
        text.activate(rowPanel);

        check.setVisible(content.selectable);
        check.setTriState(static_cast<ITriStateControlData::TriState>(content.selectionState), false);
        expander.setVisible(content.hasChildren);
        text.setString(content.text, false);
        // The tree view sets the row itself at the node's indent, so the row's own left edge
        // is the indent. Without an icon the hidden icon takes no room.
        expander.shiftLeftTo(0);
        // Positions build on each other from left to right: expander, icon, text. With an expander
        // and an icon each 16 wide, the icon starts at 16 and the text at 32; without an icon name
        // the icon lies over the expander and the text starts at 16.
        if (!content.iconName.empty()) {
            icon.shiftLeftTo(expander.getRight());
            icon.setIconName(content.iconName);
            icon.show();
        } else {
            icon.shiftLeftTo(expander.getLeft());
            icon.hide();
        }
        // Must follow both icon branches, as it uses the edge they have just set.
        text.shiftLeftTo(icon.getRight());
        // The check box keeps to the right edge the tree view leaves the row.
        if (InterfacePtr<IControlView> treeView(this, IID_ICONTROLVIEW); treeView) {
            // The row is narrower than the tree by its indent. In a tree 300 wide, a node at
            // indent 20 has 280 left, and a box 16 wide goes to 280 - 16 - 4 = 260. In a row no
            // wider than its box, the box stays where it is.
            const PMReal rowWidth = treeView->GetFrame().Width() - GetIndentForNode(node);
            const PMReal boxWidth = check.getRight() - check.getLeft();
            if (rowWidth > boxWidth) check.shiftLeftTo(rowWidth - boxWidth - 4);
        }
    }
    return CTreeViewWidgetMgr::ApplyNodeIDToWidget(node, row, message);
}

namespace {

inKARNUIDBUpdateRowWidgetMgr::RowContent mainRow(const dtpIntPath& path) {
    const dtpDBUpdateModel::dtpDBUpdateItem& item = dtpDBUpdateModel::getUpdateItem(path);
    // Filled by position, so the order must match the fields of RowContent. Swapping its two
    // strings would still compile and show the text as an icon name.
    return {item.getIconName(), dtpDBUpdateModel::isPathSelectable(path), dtpDBUpdateModel::getSelectionState(path),
            item.getNumChildren() > 0, item.getDisplayString()};
}

inKARNUIDBUpdateRowWidgetMgr::RowContent objectListRow(const dtpIntPath& path) {
    const dtpObjectListDBUpdateModel::dtpObjectListDBUpdateItem& item = dtpObjectListDBUpdateModel::getUpdateItem(path);
    return {item.getIconName(), dtpObjectListDBUpdateModel::isPathSelectable(path),
            dtpObjectListDBUpdateModel::getSelectionState(path), !item.children.empty(), item.getDisplayString()};
}

}  // namespace

bool inKARNUIDBUpdateTreeViewWidgetMgr::ApplyNodeIDToWidget(const NodeID& node, IControlView* widget,
                                                            int32_t message) const {
    return applyRow(node, widget, message, &mainRow);
}

bool inKARNUIObjectListDBUpdateTreeViewWidgetMgr::ApplyNodeIDToWidget(const NodeID& node, IControlView* widget,
                                                                      int32_t message) const {
    return applyRow(node, widget, message, &objectListRow);
}

// The check box is found anew for each notice: a row's observer that held its own row's check
// box would keep the row alive.
void inKARNUIDBUpdateTreeNodeWidgetObserver::AutoAttach() {
    if (InterfacePtr<ISubject> subject = checkBoxSubject(this))
        subject->AttachObserver(this, IID_ITRISTATECONTROLDATA, IID_IOBSERVER);
}

void inKARNUIDBUpdateTreeNodeWidgetObserver::AutoDetach() {
    // Names the same protocol pair as AutoAttach, so that it ends exactly that attachment. With no
    // check box in the row there is nothing to do.
    if (InterfacePtr<ISubject> subject = checkBoxSubject(this))
        subject->DetachObserver(this, IID_ITRISTATECONTROLDATA, IID_IOBSERVER);
}

void inKARNUIDBUpdateTreeNodeWidgetObserver::Update(ClassID change, ISubject* subject, PMIID protocol, void*) {
    if (protocol != IID_ITRISTATECONTROLDATA) return;
    InterfacePtr<IControlView> changed(subject, IID_ICONTROLVIEW);
    if (!changed) {
        dtpAssert::method(__FILE__, __LINE__, __func__, "controlView");
        return;
    }
    if (changed->GetWidgetID() != kinKARNUIDBUpdateRowCheckBoxWidgetID) return;
    // The node is read at the time of the notice, not when attaching, so a row since filled for
    // another node changes the one it shows now.
    InterfacePtr<ITreeNodeIDData> nodeData(this, IID_ITREENODEIDDATA);
    if (!nodeData) {
        dtpAssert::method(__FILE__, __LINE__, __func__, "treeNodeData");
        return;
    }
    const inKARNUIIntNodeID* id = inKARNUIIntNodeID::From(nodeData->Get());
    if (!id) {
        dtpAssert::method(__FILE__, __LINE__, __func__, "treeNode");
        return;
    }
    const dtpIntPath path = id->getPath();
    InterfacePtr<IWidgetParent> parent(this, IID_IWIDGETPARENT);
    if (!parent) {
        dtpAssert::method(__FILE__, __LINE__, __func__, "widgetParent");
        return;
    }
    // The row does not know its tree; the search upwards finds the tree's manager, and the same
    // object then gives the view whose ID picks the model.
    InterfacePtr<ITreeViewMgr> rows = inKARNUIQueryParent<ITreeViewMgr>(parent);
    if (!rows) {
        dtpAssert::method(__FILE__, __LINE__, __func__, "treeViewMgr");
        return;
    }
    InterfacePtr<IControlView> tree(rows, IID_ICONTROLVIEW);
    if (!tree) {
        dtpAssert::method(__FILE__, __LINE__, __func__, "treeViewCV");
        return;
    }
    // Only the true-state message selects. Any other change under this protocol, a mixed state
    // included, counts as deselecting.
    const bool on = change == kTrueStateMessage;
    const WidgetID treeID = tree->GetWidgetID();
    if (treeID == kinKARNUIDBUpdateTreeWidgetID)
        dtpDBUpdateModel::selectPath(path, on);
    else if (treeID == kinKARNUIObjectListDBUpdateTreeWidgetID)
        dtpObjectListDBUpdateModel::selectPath(path, on);
    else
        return;

    // A group's change reaches its descendants and ancestors: every row shows its node again.
    // The rows stay, so this observer outlives the notice it answers.
    InterfacePtr<ITreeViewWidgetMgr> widgets(tree, IID_ITREEVIEWWIDGETMGR);
    if (!widgets) {
        dtpAssert::method(__FILE__, __LINE__, __func__, "tvha");
        return;
    }
    // Comes after selectPath and before the controller is told, so the rows are already up to date
    // when the listener reacts.
    rows->FillRowsAgain();
    if (!inKARNUIDBUpdateTellSelectionsUpdated(tree)) dtpAssert::method(__FILE__, __LINE__, __func__, "dialogController");
}
