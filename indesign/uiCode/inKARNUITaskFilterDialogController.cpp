/*
 * Runs a dialog of check boxes over the shared filter model's edit list. Opening it starts an edit
 * and rebuilds the tree; the tree asks for the row count, and each row's box is filled from the
 * model by its index. A click on a box writes the new state back under the same index. OK commits
 * the list, updates the task tree and saves the filter's text in the preferences, while Cancel
 * drops the edits. The controller, the tree classes and the row observer hold no filter state and
 * meet only in dtpTaskFilterModel.
 */
#include "indesign/uiCode/inKARNUITaskFilterDialogController.h"

#include "generic/dtpKARNAppDataHolder.h"
#include "generic/dtpKARNUtils.h"
#include "generic/dtpLogFrontEnds.h"
#include "generic/ui/dtpShownText.h"
#include "generic/ui/dtpTaskFilterModel.h"
#include "generic/ui/dtpTaskTreeController.h"
#include "host/core/InterfacePtr.h"
#include "host/session/ISubject.h"
#include "host/ui/IControlData.h"
#include "host/ui/IControlView.h"
#include "host/ui/UIIDs.h"
#include "indesign/common/inKARNStringUtils.h"
#include "indesign/uiCode/inKARNControlWidgets.h"
#include "indesign/uiCode/inKARNPanelControlDataAdaptor.h"
#include "indesign/uiCode/inKARNTreeViewWidget.h"
#include "indesign/uiCode/inKARNUIIntNodeID.h"

namespace {

// The edit-list index a node stands for; false for the root or a node of no row.
bool taskFilterRowOf(const inKARNUIIntNodeID& id, std::size_t& row) {
    // The sign is tested before the cast, since -1 would become a huge index. With three items the
    // path {2} gives row 2 and true; {3} gives false, although row has been set to 3, so callers
    // use row only after true.
    if (id.getPath().size() != 1 || id.getPath()[0] < 0) return false;
    row = static_cast<std::size_t>(id.getPath()[0]);
    return row < dtpTaskFilterModel::it().getNumberItems();
}

// The row's check box subject, found anew each time: holding it would keep the row alive.
InterfacePtr<ISubject> taskFilterBoxSubject(const IPMUnknown* observer) {
    InterfacePtr<IControlView> row(observer, IID_ICONTROLVIEW);
    InterfacePtr<IControlView> box(row ? row->FindWidget(kinKARNUITaskFilterRowCheckBoxWidgetID, 1) : nullptr);
    return InterfacePtr<ISubject>(box, IID_ISUBJECT);
}

}  // namespace

void inKARNUITaskFilterDialogController::InitializeDialogFields(IActiveContext*) {
    // The edit begins before the tree is rebuilt, because the rows are counted and filled from the
    // edit list.
    dtpTaskFilterModel::it().beginEdit();
    const DialogControllerIPanelControlDataAdaptor adaptor(this);
    inKARNTreeViewWidget tree(kinKARNUITaskFilterTreeWidgetID);
    tree.activate(adaptor);
    if (!tree.getControlView()) {
        dtpAssert::method(__FILE__, __LINE__, __func__, "treeView");
        return;
    }
    tree.changeRoot(false);
}

void inKARNUITaskFilterDialogController::ApplyDialogFields(IActiveContext*, WidgetID) {
    dtpTaskFilterModel& filter = dtpTaskFilterModel::it();
    // The commit comes first, so that the task tree and the stored text both follow the accepted
    // list.
    filter.commitChanges();
    dtpTaskTreeController::it().updateModel();
    // The preferences are read whole, changed in one field and written back, which keeps the other
    // settings.
    dtpKARNAppDataHolder preferences(dtpKARNUtils::getKARNAppDataHolder(false));
    preferences.taskFilter = filter.toString();
    dtpKARNUtils::setKARNAppDataHolder(preferences);
}

void inKARNUITaskFilterDialogController::UserCancelled() { dtpTaskFilterModel::it().abandonChanges(); }

std::size_t inKARNUITaskFilterTreeViewHierarchyAdaptor::getNumChildren(const dtpIntPath& path) const {
    // Only the root, whose path is empty, has children. A row's path such as {0} gives 0, which
    // keeps the tree one level deep.
    return path.empty() ? dtpTaskFilterModel::it().getNumberItems() : 0;
}

IControlView* inKARNUITaskFilterTreeViewWidgetMgr::CreateWidgetForNode(const NodeID&) const {
    return CreateRowFromResource(kinKARNUITaskFilterRowResourceID);
}

WidgetID inKARNUITaskFilterTreeViewWidgetMgr::GetWidgetTypeForNode(const NodeID&) const {
    return kinKARNUITaskFilterRowWidgetType;
}

bool inKARNUITaskFilterTreeViewWidgetMgr::ApplyNodeIDToWidget(const NodeID& node, IControlView* widget,
                                                              int32_t message) const {
    const inKARNUIIntNodeID* id = inKARNUIIntNodeID::From(node);
    if (!id) {
        dtpAssert::method(__FILE__, __LINE__, __func__, "nodeID");
        return CTreeViewWidgetMgr::ApplyNodeIDToWidget(node, widget, message);
    }
    std::size_t row = 0;
    // A node that stands for no row is left unfilled but still goes to the base class below.
    if (taskFilterRowOf(*id, row)) {
        const IControlViewIPanelControlDataAdaptor adaptor(widget);
        inKARNCheckBoxWidget box(kinKARNUITaskFilterRowCheckBoxWidgetID);
        box.activate(adaptor);
        const dtpTaskFilterModel& filter = dtpTaskFilterModel::it();
        box.setString(inKARNStringUtils::toPMString(dtpShownText::row(filter.getNthItem(row))), false);
        box.setState(filter.isNthItemSelected(row), false);
    }
    return CTreeViewWidgetMgr::ApplyNodeIDToWidget(node, widget, message);
}

void inKARNUITaskFilterTreeViewNodeObserver::AutoAttach() {
    if (InterfacePtr<ISubject> box = taskFilterBoxSubject(this))
        box->AttachObserver(this, IID_ITRISTATECONTROLDATA, IID_IOBSERVER);
}

void inKARNUITaskFilterTreeViewNodeObserver::AutoDetach() {
    // Uses the same protocol and observer IDs as AutoAttach, since a detach must name the
    // attachment it ends.
    if (InterfacePtr<ISubject> box = taskFilterBoxSubject(this))
        box->DetachObserver(this, IID_ITRISTATECONTROLDATA, IID_IOBSERVER);
}

void inKARNUITaskFilterTreeViewNodeObserver::Update(ClassID change, ISubject* subject, PMIID, void*) {
    InterfacePtr<IControlView> changed(subject, IID_ICONTROLVIEW);
    if (!changed) {
        dtpAssert::method(__FILE__, __LINE__, __func__, "controlView");
        return;
    }
    if (!changed->IsVisible() || changed->GetWidgetID() != kinKARNUITaskFilterRowCheckBoxWidgetID) return;
    // Only these two messages carry a new check state; without this test any other message would
    // be written as unchecked below.
    if (change != kTrueStateMessage && change != kFalseStateMessage) return;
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
    std::size_t row = 0;
    // The index is checked against the present list, so a message from a row beyond its end writes
    // nothing.
    if (taskFilterRowOf(*id, row)) dtpTaskFilterModel::it().selectNthItem(row, change == kTrueStateMessage);
}
