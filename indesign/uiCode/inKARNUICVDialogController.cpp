/*
 * Runs one tree dialog for four tasks: mounting versions, changing the current version, choosing a
 * publication and choosing a plan. Each open method builds a dialog state on the stack and then
 * shows the dialog. The controller's other methods read the static members of that state to learn
 * what is asked, how deep the tree goes and where the choice is to be written. The state must
 * therefore exist before the dialog is shown and last until it has closed.
 */
#include "indesign/uiCode/inKARNUICVDialogController.h"
#include "generic/dtpProcessReset.h"

#include "generic/dbInterface/dtpObjectDetail.h"
#include "generic/dbInterface/dtpPagePlanState.h"
#include "generic/dtpKARNAppDataHolder.h"
#include "generic/dtpKARNStringSupport.h"
#include "generic/dtpKARNUtils.h"
#include "generic/dtpLogFrontEnds.h"
#include "generic/dtpPlaceData.h"
#include "generic/ui/dtpPublicationTreeController.h"
#include "generic/ui/dtpUIDBFacade.h"
#include "host/core/InterfacePtr.h"
#include "host/ui/IControlView.h"
#include "host/ui/ITreeView.h"
#include "indesign/uiCode/IinKARNUIPublicationTreeData.h"
#include "indesign/uiCode/inKARNControlWidgets.h"
#include "indesign/uiCode/inKARNPanelControlDataAdaptor.h"
#include "indesign/uiCode/inKARNPublicationViewIDs.h"
#include "indesign/uiCode/inKARNServerDropDownWidgets.h"
#include "indesign/uiCode/inKARNTreeViewWidget.h"
#include "indesign/uiCode/inKARNUIIntNodeID.h"
#include "indesign/uiCode/inKARNUIUtils.h"

namespace {
using PubTreeModel = dtpPublicationTreeModel;
using PubDialogState = dtpPublicationTreeModel::DialogState;
using PubTreeController = dtpPublicationTreeController;

// What the open dialog is asked to choose, from the dialog state.
PubTreeController::RequestType requestType() {
    // The plan is tested first and so wins over a publication. With neither set the request is for
    // a version, which covers both mounting and changing the current version.
    if (PubDialogState::sPagePlanState) return PubTreeController::PlanRequest;
    if (PubDialogState::sChosenPublication) return PubTreeController::PublicationRequest;
    return PubTreeController::VersionRequest;
}

PubTreeModel::DepthLimit depthLimit() {
    // Must stay in step with requestType: only a plan request needs the levels below the versions,
    // while the other two end the tree at what can be chosen.
    switch (requestType()) {
    case PubTreeController::PlanRequest: return PubTreeModel::FullDepth;
    case PubTreeController::PublicationRequest: return PubTreeModel::PublicationLeaves;
    default: return PubTreeModel::VersionLeaves;
    }
}

std::wstring sameContextAsVersion() {
    return dtpKARNStringSupport::getLocalisedString("0xa7b00kinKARNUICVSameContextAsVersionKey");
}

bool show(int32_t resource, const char* titleKey) {
    return inKARNUIUtils::showDialog(static_cast<uint32_t>(resource), true, PMString(titleKey));
}
}  // namespace

bool inKARNUICVDialogController::sDialogResult = false;

namespace {
// The result is static and outlives each dialog, so it is registered to be cleared at a process
// reset.
const dtpProcessReset::Registration kResetDialogResult(&inKARNUICVDialogController::resetDialogResult);
}  // namespace

bool inKARNUICVDialogController::openChooseMountVersion(dtpPlaceData& placeData, const std::vector<dtpIntPath>& paths) {
    // Clears the answer of an earlier dialog; it stays false unless ApplyDialogFields runs.
    sDialogResult = false;
    // Needs its name: an unnamed temporary would be destroyed at the end of this line, before the
    // dialog is shown.
    const PubDialogState state(placeData, paths);
    show(kinKARNCVMountDialogResourceID, "0xa7b00kinKARNUICVDialogTitleKey");
    return sDialogResult;
}

void inKARNUICVDialogController::openChooseVersion() {
    sDialogResult = false;
    // The tree opens at the version in use now.
    const dtpIntPath initial =
        PubTreeController::it().getPathToVersion(dtpUIDBFacade::it()->getCurrentVersion().versionID);
    const PubDialogState state(true, initial, nullptr);
    show(kinKARNCVDialogResourceID, "0xa7b00kinKARNUICVChangeDialogTitleKey");
}

void inKARNUICVDialogController::openChoosePublication(dtpObjectDetail* publication) {
    sDialogResult = false;
    // A null publication gives an empty starting path instead of a lookup.
    const dtpIntPath initial = publication ? PubTreeController::it().getPathToObject(publication->object) : dtpIntPath();
    const PubDialogState state(false, initial, publication);
    show(kinKARNCVDialogResourceID, "0xa7b00kinKARNUICVChoosePubDialogTitleKey");
}

bool inKARNUICVDialogController::openChoosePlan(const dtpKARNObjectRef& object, dtpPagePlanState& planState) {
    sDialogResult = false;
    dtpIntPath initial = PubTreeController::it().getPathToObject(object);
    // Converts the starting path to the form the full-depth tree shows. On the way back,
    // ValidateDialogFields and ApplyDialogFields pass the selected paths through adaptPath at the
    // same depth.
    PubTreeController::it().makeViewPath(initial, PubTreeModel::FullDepth);
    const std::wstring before = planState.planID;
    {
        // The inner block ends the dialog state before the plan IDs are compared.
        const PubDialogState state(initial, planState);
        show(kinKARNCVDialogResourceID, "0xa7b00kinKARNUICVChoosePlanDialogTitleKey");
    }
    // Tells whether the plan changed, not whether OK was pressed: choosing the plan that was
    // already set returns false.
    return planState.planID != before;
}

void inKARNUICVDialogController::InitializeDialogFields(IActiveContext* context) {
    CDialogController::InitializeDialogFields(context);
    const DialogControllerIPanelControlDataAdaptor adaptor(this);
    inKARNTreeViewWidget tree(kinKARNCVTreeWidgetID);
    tree.activate(adaptor);
    inKARNContextDropDownWidget contexts(kinKARNCVContextWidgetID, sameContextAsVersion());
    contexts.activate(adaptor);
    IControlView* treeView = tree.getControlView();
    if (!treeView) {
        dtpAssert::method(__FILE__, __LINE__, __func__, "treeControl");
        return;
    }
    // The depth limit is set before changeRoot, so that the tree is built within it.
    if (InterfacePtr<IinKARNUIPublicationTreeData> data(treeView, IID_IINKARNUIPUBLICATIONTREEDATA); data)
        data->setDepthLimit(depthLimit());
    else
        dtpAssert::method(__FILE__, __LINE__, __func__, "treeData");
    tree.changeRoot(true);

    if (PubDialogState::sSelList && !PubDialogState::sSelList->empty()) {
        const std::vector<dtpIntPath>& paths = *PubDialogState::sSelList;
        const dtpIntPath& first = paths.front();
        // Shows the first path; the loop below adds the others to the selection.
        tree.showObject(first, false, true);
        InterfacePtr<ITreeViewController> controller(treeView, IID_ITREEVIEWCONTROLLER);
        InterfacePtr<ITreeViewHierarchyAdapter> adapter(treeView, IID_ITREEVIEWHIERARCHYADAPTER);
        const NodeID rootNode = adapter ? NodeID(adapter->GetRootNode()) : NodeID();
        const inKARNUIIntNodeID* root = inKARNUIIntNodeID::From(rootNode);
        if (!controller) dtpAssert::method(__FILE__, __LINE__, __func__, "treeControl");
        if (!root) dtpAssert::method(__FILE__, __LINE__, __func__, "hierAdaptor");
        if (controller && root && !first.empty()) {
            const dtpIntPath parent = first.getParent();
            for (std::size_t index = 1; index < paths.size(); ++index) {
                const dtpIntPath& further = paths[index];
                // Only siblings of the first path join the selection. If the first is 1/2/3, then
                // 1/2/5 is added, while 1/4/1 and an empty path are skipped.
                if (further.empty() || !(further.getParent() == parent)) continue;
                // A node ID needs the tree type besides the path, which is why the root node is
                // fetched above.
                controller->Select(inKARNUIIntNodeID::Create(root->getTreeType(), further), false);
            }
        }
    }
    // Comes after the preselection because the check reads the tree's selection; run earlier, it
    // would judge the dialog before its starting nodes are selected.
    enableOK();
    const std::wstring displayContext = dtpKARNUtils::getKARNAppDataHolder(false).displayContext;
    // Without a stored display context the list falls back to its entry at index 0.
    if (!displayContext.empty()) contexts.selectContextID(dtpContextID(displayContext), false);
    else contexts.select(0, false);
}

dtpIntPath inKARNUICVDialogController::getSelectionPath() const {
    // The adaptor takes a non-const controller, hence the cast; this method only reads the
    // selection.
    const DialogControllerIPanelControlDataAdaptor adaptor(const_cast<inKARNUICVDialogController*>(this));
    inKARNTreeViewWidget tree(kinKARNCVTreeWidgetID);
    tree.activate(adaptor);
    std::vector<NodeID> selected;
    tree.getSelectedNodes(selected);
    // No selection and an unexpected node type both come back as an empty path. With several nodes
    // selected only the first is returned, so validation judges that one, while ApplyDialogFields
    // passes on all of them.
    if (selected.empty()) return dtpIntPath();
    const inKARNUIIntNodeID* node = inKARNUIIntNodeID::From(selected.front());
    if (!node) {
        dtpAssert::method(__FILE__, __LINE__, __func__, "nodeID");
        return dtpIntPath();
    }
    return node->getPath();
}

void inKARNUICVDialogController::enableOK() {
    InterfacePtr<IControlView> ok(QueryDialogWidget(kOKButtonWidgetID));
    // Uses the same check as the dialog's own validation, so the button and the check cannot
    // disagree. The null context does no harm, since ValidateDialogFields ignores it.
    if (ok) ok->Enable(ValidateDialogFields(nullptr) == kDefaultWidgetId);
}

WidgetID inKARNUICVDialogController::ValidateDialogFields(IActiveContext*) {
    dtpIntPath path = getSelectionPath();
    const PubTreeController::RequestType request = requestType();
    if (request == PubTreeController::PlanRequest) PubTreeController::it().adaptPath(path, PubTreeModel::FullDepth);
    // kDefaultWidgetId means that the choice is valid; otherwise the tree's ID names the widget
    // that holds the unusable choice.
    return PubTreeController::it().canApplyDialogSelection(path, request) ? kDefaultWidgetId : kinKARNCVTreeWidgetID;
}

void inKARNUICVDialogController::ApplyDialogFields(IActiveContext*, WidgetID) {
    sDialogResult = true;
    const DialogControllerIPanelControlDataAdaptor adaptor(this);
    inKARNTreeViewWidget tree(kinKARNCVTreeWidgetID);
    tree.activate(adaptor);
    std::vector<NodeID> selected;
    tree.getSelectedNodes(selected);
    const bool plan = requestType() == PubTreeController::PlanRequest;
    std::vector<dtpIntPath> paths;
    for (const NodeID& node : selected) {
        const inKARNUIIntNodeID* id = inKARNUIIntNodeID::From(node);
        if (!id) {
            dtpAssert::method(__FILE__, __LINE__, __func__, "nodeID");
            // One node of an unexpected type cancels the whole choice. Nothing has been applied
            // yet, because the paths are all collected first.
            UserCancelled();
            return;
        }
        dtpIntPath path = id->getPath();
        if (plan) PubTreeController::it().adaptPath(path, PubTreeModel::FullDepth);
        paths.push_back(path);
    }
    bool applied = false;
    if (plan) {
        // The pointer can be dereferenced because requestType reports a plan request only when it
        // is set.
        applied = PubTreeController::it().applyDialogSelection(paths, *PubDialogState::sPagePlanState);
    } else {
        inKARNContextDropDownWidget contexts(kinKARNCVContextWidgetID, sameContextAsVersion());
        contexts.activate(adaptor);
        // Versions and publications share this call. The context picked in the drop-down goes with
        // the paths, and the two state pointers say where the result belongs.
        applied = PubTreeController::it().applyDialogSelection(paths, contexts.getSelectedContextID(),
                                                        PubDialogState::sChosenPublication, PubDialogState::sPlaceData);
    }
    // A selection the tree controller does not accept is treated as a cancel.
    if (!applied) UserCancelled();
}
