/*
 * Fills the rows of the variant trees and carries the user's ticks back into the shared variant
 * model. Rows hold no selection of their own: applyNodeIDToWidget reads it from the model, and
 * nodeObserverUpdate writes a tick to the model, has the rows refreshed and then sets the dialog's
 * OK button. Two kinds of dialog use the tree, and the title of the front dialog decides which
 * widget and which controller are expected.
 */
#include "indesign/uiCode/inKARNUIVariantCompositeTree.h"

#include "generic/dtpLogFrontEnds.h"
#include "generic/ui/dtpVariantHierarchyModel.h"
#include "host/core/InterfacePtr.h"
#include "host/session/ISubject.h"
#include "host/ui/CDialogController.h"
#include "host/ui/IControlView.h"
#include "host/ui/IDialog.h"
#include "host/ui/IPanelControlData.h"
#include "host/ui/ITreeView.h"
#include "host/ui/IWindow.h"
#include "host/ui/UIState.h"
#include "indesign/uiCode/inKARNControlWidgets.h"
#include "indesign/uiCode/inKARNPanelControlDataAdaptor.h"
#include "indesign/uiCode/inKARNUIIntNodeID.h"
#include "indesign/uiCode/inKARNUITreeRowNode.h"
#include "indesign/uiCode/inKARNUIVariantDialogController.h"
#include "indesign/uiCode/inKARNUIVariantIDs.h"
#include "indesign/uiCode/inKARNUIVariantSourceTargetDialogController.h"

namespace {

using Model = dtpVariantHierarchyModel;

// The int node of a variant tree; null, reported under the caller's name, for any other.
const inKARNUIIntNodeID* variantNode(const NodeID& node, const char* function) {
    const inKARNUIIntNodeID* id = inKARNUIIntNodeID::From(node);
    // The type is checked as well as the class, because an int node can also belong to another
    // kind of tree.
    if (!id || id->getTreeType() != kinKARNUIVariantNodeType) {
        dtpAssert::method(__FILE__, __LINE__, function, "nodeID");
        return nullptr;
    }
    return id;
}

}  // namespace

std::string inKARNUIVariantCompositeTree::frontDialogTitle() {
    // Each missing step, be it the application, a front dialog or its window, ends in an empty
    // string and not in an assertion.
    UIState* toolkit = UIState::Current();
    IDialog* front = toolkit ? toolkit->GetFrontDialog() : nullptr;
    InterfacePtr<IWindow> window(front, IID_IWINDOW);
    return window ? window->GetTitle().GetPlatformString() : std::string();
}

bool inKARNUIVariantCompositeTree::isSourceTargetTitle(const std::string& title) {
    return title == kinKARNUISiblingVariantDialogTitleKey || title == kinKARNRemoveCommonSiblingVariantContentTitleKey;
}

IControlView* inKARNUIVariantCompositeTree::createWidgetForNode(const NodeID&) {
    UIState* toolkit = UIState::Current();
    return toolkit ? toolkit->BuildView(kinKARNUIVariantRowResourceID) : nullptr;
}

WidgetID inKARNUIVariantCompositeTree::getWidgetTypeForNode(const NodeID&) {
    // The answer depends on which dialog is in front at the time of the call. With no dialog in
    // front the title is empty and the plain variant tree is chosen.
    return frontDialogTitle() == kinKARNUISiblingVariantDialogTitleKey ? kinKARNUIVariantSourceTargetTreeWidgetID
                                                                       : kinKARNUIVariantTreeWidgetID;
}

bool inKARNUIVariantCompositeTree::applyNodeIDToWidget(const NodeID& node, IControlView* widget, int32_t) {
    const inKARNUIIntNodeID* id = variantNode(node, __func__);
    if (!id) return false;
    const dtpIntPath& path = id->getPath();
    const Model::dtpVariantNodeElement* item = Model::getNodeItem(path);
    // A node of the right type that the model does not know, or a missing widget, leaves the row
    // unfilled but still counts as handled; only a foreign node gives false.
    if (!item || !widget) return true;
    const IControlViewIPanelControlDataAdaptor row(widget);
    inKARNCheckBoxWidget box(kinKARNUIVariantRowCheckWidgetID);
    box.activate(row);
    box.setEnable(Model::isPathSelectable(path));
    // Only a selection state of exactly 1 shows as ticked; other values show as clear.
    box.setState(Model::getSelectionState(path) == 1, false);
    inKARNWidget expander(kTreeNodeExpanderWidgetID);
    expander.activate(row);
    // The expander is hidden on leaves, but it still gives the label its left edge below, so
    // labels line up with and without children.
    expander.setVisible(item->getNumChildren() > 0);
    inKARNRowTextWidget label(kinKARNUIVariantRowLabelWidgetID);
    label.activate(row);
    label.setString(item->getDisplayString(), false);
    // The tree view sets the row itself at the node's indent: in the row that is its left edge.
    expander.shiftLeftTo(0);
    // This follows the expander's move, since the label is placed at the expander's new right
    // edge.
    label.shiftLeftTo(expander.getRight());
    // The box keeps to the right edge the tree view leaves the row at its indent.
    if (InterfacePtr<IControlView> treeView(this, IID_ICONTROLVIEW); treeView) {
        // The row is narrower than the tree by its indent. In a tree 300 wide, a node with a path
        // of three entries has an indent of 20 and a row of 280; a box 16 wide is put at 260 and
        // ends 4 short of the row's right edge. A row no wider than the box leaves the box where
        // it is.
        const PMReal rowWidth = treeView->GetFrame().Width() - getIndentForNode(node);
        const PMReal boxWidth = box.getRight() - box.getLeft();
        if (rowWidth > boxWidth) box.shiftLeftTo(rowWidth - boxWidth - 4);
    }
    return true;
}

PMReal inKARNUIVariantCompositeTree::getIndentForNode(const NodeID& node) {
    const inKARNUIIntNodeID* id = variantNode(node, __func__);
    // The test for an empty path also guards the subtraction below, where an unsigned size of 0
    // would wrap to a huge number. A path of one entry gives 0, one of three gives 20.
    if (!id || id->getPath().empty()) return 0.0;
    return 10.0 * static_cast<double>(id->getPath().size() - 1);
}

std::size_t inKARNUIVariantCompositeTree::getNumChildren(const dtpIntPath& path) {
    const int count = Model::getNumChildren(path);
    // A negative count becomes 0, as casting it to an unsigned size would yield an enormous number
    // of children.
    return count > 0 ? static_cast<std::size_t>(count) : 0;
}

int32_t inKARNUIVariantCompositeTree::getNodeType() { return kinKARNUIVariantNodeType; }

void inKARNUIVariantCompositeTree::attachNodeObserver(IObserver* observer) {
    inKARNCheckBoxWidget(kinKARNUIVariantRowCheckWidgetID)
        .attachObserver(TreeViewNodeObserverIPanelControlDataAdaptor(observer), IID_ITRISTATECONTROLDATA);
}

void inKARNUIVariantCompositeTree::detachNodeObserver(IObserver* observer) {
    const TreeViewNodeObserverIPanelControlDataAdaptor adaptor(observer);
    inKARNCheckBoxWidget box(kinKARNUIVariantRowCheckWidgetID);
    box.activate(adaptor);
    box.detachObserver(adaptor, IID_ITRISTATECONTROLDATA);
}

void inKARNUIVariantCompositeTree::nodeObserverUpdate(IObserver* observer, ClassID, ISubject* subject, PMIID, void*) {
    InterfacePtr<IControlView> view(subject, IID_ICONTROLVIEW);
    if (!view) {
        dtpAssert::method(__FILE__, __LINE__, __func__, "controlView");
        return;
    }
    // Messages from other widgets of the row are ignored without an assertion.
    if (view->GetWidgetID() != kinKARNUIVariantRowCheckWidgetID) return;
    IControlView* list = nullptr;
    // The observer leads to the node of its row, and the same call fills in the tree view whose
    // rows are refreshed below.
    const NodeID node = inKARNUITreeRowNode::of(observer, &list);
    if (!node.IsValid()) {
        dtpAssert::method(__FILE__, __LINE__, __func__, "treeNodeData");
        return;
    }
    const inKARNUIIntNodeID* id = inKARNUIIntNodeID::From(node);
    if (!id) {
        dtpAssert::method(__FILE__, __LINE__, __func__, "treeNode");
        return;
    }
    inKARNCheckBoxWidget box(kinKARNUIVariantRowCheckWidgetID);
    box.activate(TreeViewNodeObserverIPanelControlDataAdaptor(observer));
    // The model is changed before the rows are refreshed, because the refresh reads ticks and
    // enabled states back from it.
    Model::selectPath(id->getPath(), box.getState());

    // A check may have checked a parent or unchecked children: every row is filled again.
    InterfacePtr<ITreeViewMgr> rows(list, IID_ITREEVIEWMGR);
    if (!rows) {
        dtpAssert::method(__FILE__, __LINE__, __func__, "treeViewMgr");
        return;
    }
    // The empty path names the root, so the change is reported for the whole tree and not just for
    // the clicked row.
    rows->NodeChanged(inKARNUIIntNodeID::Create(kinKARNUIVariantNodeType, dtpIntPath()));

    UIState* toolkit = UIState::Current();
    if (!toolkit) {
        dtpAssert::method(__FILE__, __LINE__, __func__, "dialogMgr");
        return;
    }
    IDialog* dialog = toolkit->GetFrontDialog();
    if (!dialog) {
        dtpAssert::method(__FILE__, __LINE__, __func__, "dialogParent");
        return;
    }
    InterfacePtr<IDialogController> controller(dialog, IID_IDIALOGCONTROLLER);
    IDialogController* own = controller.get();
    // The controller's class must fit the dialog's title. On a mismatch the OK button is left
    // alone, though the tick is already in the model and the rows have been refreshed.
    const bool matches = isSourceTargetTitle(frontDialogTitle())
                             ? dynamic_cast<inKARNUIVariantSourceTargetDialogController*>(own) != nullptr
                             : dynamic_cast<inKARNUIVariantDialogController*>(own) != nullptr;
    if (!matches) {
        dtpAssert::method(__FILE__, __LINE__, __func__, "dialogController");
        return;
    }
    setDialogOKButton(dialog->GetDialogView());
}

void inKARNUIVariantCompositeTree::setDialogOKButton(IPMUnknown* dialogParent) {
    if (!dialogParent) {
        dtpAssert::method(__FILE__, __LINE__, __func__, "dialogParent");
        return;
    }
    InterfacePtr<IPanelControlData> panel(dialogParent, IID_IPANELCONTROLDATA);
    if (!panel) {
        dtpAssert::method(__FILE__, __LINE__, __func__, "dialogPanelControlData");
        return;
    }
    InterfacePtr<IControlView> ok(panel->FindWidget(kOKButtonWidgetID, 9999));
    if (!ok) {
        dtpAssert::method(__FILE__, __LINE__, __func__, "okButton");
        return;
    }
    // The button follows the whole selection in the model, not the last click: clearing one of two
    // selected variants keeps it enabled, clearing the last one disables it.
    if (Model::getSelectedVariants().empty())
        ok->Disable();
    else
        ok->Enable();
}
