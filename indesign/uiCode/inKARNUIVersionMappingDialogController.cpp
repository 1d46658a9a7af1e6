/*
 * Lets the user map each source version to a target version, one row per entry of
 * dtpVersionMappingModel. The controller makes the tree build its rows, the hierarchy adaptor
 * tells how many there are, and the widget manager fills each row from the model. A row's observer
 * writes a new choice straight back to the model. OK first checks that the mapping is complete and
 * then only sets the apply flag, which Cancel clears.
 */
#include "indesign/uiCode/inKARNUIVersionMappingDialogController.h"

#include "generic/dtpLogFrontEnds.h"
#include "generic/ui/dtpVersionMappingModel.h"
#include "host/core/InterfacePtr.h"
#include "host/session/ISubject.h"
#include "host/ui/IControlView.h"
#include "host/ui/UIIDs.h"
#include "indesign/uiCode/inKARNControlWidgets.h"
#include "indesign/uiCode/inKARNPanelControlDataAdaptor.h"
#include "indesign/uiCode/inKARNTreeViewWidget.h"
#include "indesign/uiCode/inKARNUIIntNodeID.h"

namespace {

// The source row a node stands for; false for the root or a node of no row.
bool versionMappingRowOf(const inKARNUIIntNodeID& id, std::size_t& row) {
    // Rows lie directly below the root, so a path must have one element: {2} is row 2, while the
    // empty path is the root.
    if (id.getPath().size() != 1 || id.getPath()[0] < 0) return false;
    row = static_cast<std::size_t>(id.getPath()[0]);
    // Callers may dereference getNthMapping(row) only after this returned true, since a row past
    // the last mapping gives end(). The row is written even when this check fails.
    return dtpVersionMappingModel::getNthMapping(row) != dtpVersionMappingModel::end();
}

// The row's drop-down subject, found anew each time: holding it would keep the row alive.
InterfacePtr<ISubject> versionMappingTargetSubject(const IPMUnknown* observer) {
    InterfacePtr<IControlView> row(observer, IID_ICONTROLVIEW);
    InterfacePtr<IControlView> target(row ? row->FindWidget(kinKARNUIVersionMappingTargetWidgetID, 1) : nullptr);
    return InterfacePtr<ISubject>(target, IID_ISUBJECT);
}

}  // namespace

void inKARNUIVersionMappingDialogController::InitializeDialogFields(IActiveContext*) {
    // With no mappings there are no rows to build, so the tree is left alone.
    if (dtpVersionMappingModel::size() == 0) return;
    const DialogControllerIPanelControlDataAdaptor adaptor(this);
    inKARNTreeViewWidget tree(kinKARNUIVersionMappingTreeWidgetID);
    tree.activate(adaptor);
    if (!tree.getControlView()) {
        dtpAssert::method(__FILE__, __LINE__, __func__, "treeView");
        return;
    }
    // Makes the tree ask the hierarchy adaptor for its children again, so the rows follow the
    // model as it is now.
    tree.changeRoot(false);
}

WidgetID inKARNUIVersionMappingDialogController::ValidateDialogFields(IActiveContext*) {
    // kDefaultWidgetId tells the host that the fields are valid. Returning the tree's ID instead
    // refuses OK and names the widget at fault.
    if (dtpVersionMappingModel::allVersionsMapped()) return kDefaultWidgetId;
    dtpShowAlert::method(__FILE__, __LINE__, __func__, "0xa7b00kinKARNUIVersionMappingErrorKey", dtpLog::Error);
    return kinKARNUIVersionMappingTreeWidgetID;
}

void inKARNUIVersionMappingDialogController::ApplyDialogFields(IActiveContext*, WidgetID) {
    // The rows have already written their choices to the model, so nothing is collected here; the
    // flag is what tells an accepted dialog from a cancelled one.
    dtpVersionMappingModel::setApplyMappings(true);
}

void inKARNUIVersionMappingDialogController::UserCancelled() { dtpVersionMappingModel::setApplyMappings(false); }

std::size_t inKARNUIVersionMappingTreeViewHierarchyAdaptor::getNumChildren(const dtpIntPath& path) const {
    // With three mappings the root has three children, and a row such as {0} has none, which keeps
    // the list flat.
    return path.empty() ? dtpVersionMappingModel::size() : 0;
}

IControlView* inKARNUIVersionMappingTreeViewWidgetMgr::CreateWidgetForNode(const NodeID&) const {
    return CreateRowFromResource(kinKARNUIVersionMappingRowResourceID);
}

WidgetID inKARNUIVersionMappingTreeViewWidgetMgr::GetWidgetTypeForNode(const NodeID&) const {
    // One type for every node, so the tree can use a row widget again for another node;
    // ApplyNodeIDToWidget therefore sets all of a row's contents anew.
    return kinKARNUIVersionMappingRowWidgetType;
}

bool inKARNUIVersionMappingTreeViewWidgetMgr::ApplyNodeIDToWidget(const NodeID& node, IControlView* widget,
                                                                   int32_t message) const {
    const inKARNUIIntNodeID* id = inKARNUIIntNodeID::From(node);
    if (!id) {
        dtpAssert::method(__FILE__, __LINE__, __func__, "nodeID");
        return CTreeViewWidgetMgr::ApplyNodeIDToWidget(node, widget, message);
    }
    std::size_t row = 0;
    // The root and nodes past the last mapping have nothing to fill in, but still go to the base
    // class below.
    if (versionMappingRowOf(*id, row)) {
        const auto mapping = dtpVersionMappingModel::getNthMapping(row);
        const IControlViewIPanelControlDataAdaptor adaptor(widget);
        inKARNRowTextWidget source(kinKARNUIVersionMappingSourceWidgetID);
        source.activate(adaptor);
        source.setString(dtpVersionMappingModel::getVersionName(mapping->first), false);
        inKARNDropDownListWidget target(kinKARNUIVersionMappingTargetWidgetID);
        target.activate(adaptor);
        // A row can be filled more than once; without clearing, each pass would add all target
        // versions again.
        target.clear();
        // Entries are added under their getVersionName text, and the selection below looks for the
        // same text, so the two must be formed alike.
        for (const std::wstring& version : dtpVersionMappingModel::getToVersions())
            target.addString(dtpVersionMappingModel::getVersionName(version));
        // An unmapped row selects nothing: the empty name is no entry's.
        if (mapping->second.empty()) target.selectNothing(false);
        else target.select(dtpVersionMappingModel::getVersionName(mapping->second), false);
    }
    return CTreeViewWidgetMgr::ApplyNodeIDToWidget(node, widget, message);
}

void inKARNUIVersionMappingTreeViewNodeObserver::AutoAttach() {
    // A row without its drop-down, or a drop-down without a subject, is simply not observed.
    if (InterfacePtr<ISubject> target = versionMappingTargetSubject(this))
        target->AttachObserver(this, IID_ISTRINGLISTCONTROLDATA, IID_IOBSERVER);
}

void inKARNUIVersionMappingTreeViewNodeObserver::AutoDetach() {
    // Looks up the subject again and detaches with the same protocol and observer IDs that
    // AutoAttach used.
    if (InterfacePtr<ISubject> target = versionMappingTargetSubject(this))
        target->DetachObserver(this, IID_ISTRINGLISTCONTROLDATA, IID_IOBSERVER);
}

void inKARNUIVersionMappingTreeViewNodeObserver::Update(ClassID change, ISubject* subject, PMIID, void*) {
    InterfacePtr<IControlView> changed(subject, IID_ICONTROLVIEW);
    if (!changed) {
        dtpAssert::method(__FILE__, __LINE__, __func__, "controlView");
        return;
    }
    // Only a changed selection of the target drop-down matters; other messages from it or from
    // other widgets are ignored.
    if (changed->GetWidgetID() != kinKARNUIVersionMappingTargetWidgetID || change != kPopupChangeStateMessage) return;
    InterfacePtr<ITreeNodeIDData> nodeData(this, IID_ITREENODEIDDATA);
    if (!nodeData) {
        dtpAssert::method(__FILE__, __LINE__, __func__, "treeNodeData");
        return;
    }
    // The node is read at the time of the change and not kept from AutoAttach, because the row
    // widget may since stand for another node.
    const inKARNUIIntNodeID* id = inKARNUIIntNodeID::From(nodeData->Get());
    if (!id) {
        dtpAssert::method(__FILE__, __LINE__, __func__, "treeNode");
        return;
    }
    std::size_t row = 0;
    if (!versionMappingRowOf(*id, row)) return;
    InterfacePtr<IControlView> rowView(this, IID_ICONTROLVIEW);
    const IControlViewIPanelControlDataAdaptor rowPanel(rowView.get());
    inKARNDropDownListWidget target(kinKARNUIVersionMappingTargetWidgetID);
    target.activate(rowPanel);
    // Without a selection the row's present mapping is kept.
    if (target.getSelection() < 0) return;
    // The choice is passed on as the text shown, not as an index into the target versions.
    dtpVersionMappingModel::mapVersion(static_cast<int>(row), target.getString());
}
