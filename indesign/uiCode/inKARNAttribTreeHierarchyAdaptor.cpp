/*
 * Answers the tree view's questions about nodes by translating between shown paths and model
 * paths. The filter, built from the options on the tree's object, does the translation, and the
 * shared controller loads content when a node opens. After a successful opening the rows are
 * filled again and the dialog is told, in that order.
 */
#include "indesign/uiCode/inKARNAttribTreeHierarchyAdaptor.h"

#include "generic/dtpLogFrontEnds.h"
#include "generic/ui/dtpAttrTreeController.h"
#include "host/core/InterfacePtr.h"
#include "host/session/WaitCursor.h"
#include "host/ui/CDialogController.h"
#include "host/ui/IControlView.h"
#include "host/ui/ITreeView.h"
#include "host/ui/IWidgetParent.h"
#include "indesign/uiCode/IinKARNUIAttribTreeData.h"
#include "indesign/uiCode/inKARNUIIntNodeID.h"
#include "indesign/uiCode/inKARNUIQueryParent.h"

dtpAttrTreeFilter inKARNAttribTreeFilterOf(const IPMUnknown* treeObject) {
    InterfacePtr<IinKARNUIAttribTreeData> options(treeObject, IID_IINKARNUIATTRIBTREEDATA);
    if (!options) {
        dtpAssert::method(__FILE__, __LINE__, __func__, "treeData");
        return dtpAttrTreeFilter(false, false);
    }
    return dtpAttrTreeFilter(options->getShowTableGroup(), false);
}

bool inKARNAttribTreeTellSelectionsUpdated(const IPMUnknown* widget) {
    InterfacePtr<IWidgetParent> parent(widget, IID_IWIDGETPARENT);
    if (!parent) {
        dtpAssert::method(__FILE__, __LINE__, __func__, "widgetParent");
        return false;
    }
    InterfacePtr<IDialogController> controller = inKARNUIQueryParent<IDialogController>(parent);
    // Only the controller that the lookup returned is tested; one that is not a listener ends the
    // attempt with false.
    auto* listener = dynamic_cast<inKARNAttribTreeSelectionsListener*>(controller.get());
    if (!listener) return false;
    listener->selectionsUpdated();
    return true;
}

NodeID_rv inKARNAttribTreeHierarchyAdaptor::GetRootNode() const {
    return inKARNUIIntNodeID::Create(kinKARNAttribTreeNodeType, dtpAttrTreeController::it()->getRoot());
}

std::size_t inKARNAttribTreeHierarchyAdaptor::getNumChildren(const dtpIntPath& path) const {
    const dtpAttrTreeFilter filter = inKARNAttribTreeFilterOf(this);
    // Tested first, so that node data is asked only for a path the filter accepts.
    if (!filter.isValid(path)) return 0;
    const int count = filter.getNodeData(path).fChildCount;
    // A negative count must not reach the cast, where -1 would become the largest size_t.
    return count > 0 ? static_cast<std::size_t>(count) : 0;
}

bool inKARNAttribTreeHierarchyAdaptor::nodeExpanded(const NodeID& node) {
    const inKARNUIIntNodeID* id = inKARNUIIntNodeID::From(node);
    if (!id) return false;
    const dtpIntPath modelPath = inKARNAttribTreeFilterOf(this).getRealKey(id->getPath());
    {
        // Opening a group may ask the server for its attributes.
        WaitCursor waiting;
        // On failure the rows are not refilled and no listener is told.
        if (!dtpAttrTreeController::it()->nodeExpanded(modelPath)) return false;
    }
    InterfacePtr<IControlView> view(this, IID_ICONTROLVIEW);
    if (!view) {
        dtpAssert::method(__FILE__, __LINE__, __func__, "controlView");
        // Still true: the model has expanded the node, and only the redraw is left out.
        return true;
    }
    // What the expansion loaded moves the boxes of its ancestors too (a tick that no listed
    // attribute carries any more): every row shows its node's state again, not only the rows
    // of the node opened.
    if (InterfacePtr<ITreeViewMgr> rows(view, IID_ITREEVIEWMGR); rows) rows->FillRowsAgain();
    // The result is ignored because a tree may sit in a dialog that does not listen.
    inKARNAttribTreeTellSelectionsUpdated(view);
    return true;
}
