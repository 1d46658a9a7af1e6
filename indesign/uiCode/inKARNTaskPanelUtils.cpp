// The host half of dtpKARNTaskPanelUtils: the task detail dialog and the task panel.

#include "generic/dtpKARNAppDataHolder.h"
#include "generic/dtpKARNStringSupport.h"
#include "generic/dtpKARNUtils.h"
#include "generic/dtpLogFrontEnds.h"
#include "generic/ui/dtpKARNTaskPanelUtils.h"
#include "generic/ui/dtpTaskTreeController.h"
#include "host/core/InterfacePtr.h"
#include "host/doc/IDocument.h"
#include "host/ui/IActiveContext.h"
#include "indesign/logicCode/IinKARNLogicDocCmd.h"
#include "host/ui/UIState.h"
#include "indesign/uiCode/dtpUIDBInterface.h"
#include "indesign/uiCode/inKARNControlWidgets.h"
#include "indesign/uiCode/inKARNPanelControlDataAdaptor.h"
#include "indesign/uiCode/inKARNSaveDocToDBWidgetSupport.h"
#include "indesign/uiCode/inKARNTaskPanelIDs.h"
#include "indesign/uiCode/inKARNTaskTreeHierarchyAdaptor.h"
#include "indesign/uiCode/inKARNTreeViewWidget.h"
#include "indesign/uiCode/inKARNUIIntNodeID.h"
#include "indesign/uiCode/inKARNUIUtils.h"

namespace {
const char* titleKeyOf(dtpKARNTaskPanelUtils::DetailsDialogMode mode) {
    switch (mode) {
    case dtpKARNTaskPanelUtils::AcceptTask: return "0xa7b00kinKARNUITaskPanelAcceptTaskKey";
    case dtpKARNTaskPanelUtils::ReturnTask: return "0xa7b00kinKARNUITaskPanelReturnTaskKey";
    case dtpKARNTaskPanelUtils::CompleteTask: return "0xa7b00kinKARNUITaskPanelTaskCompletedKey";
    default: return "0xa7b00kinKARNUITDDialogTitleKey";
    }
}

// The task panel when it was made; null otherwise.
InterfacePtr<IControlView> queryTaskPanel() {
    UIState* toolkit = UIState::Current();
    return InterfacePtr<IControlView>(toolkit ? toolkit->QueryPanelByWidgetID(kinKARNTaskPanelWidgetID) : nullptr);
}

bool currentVersionOnly() { return dtpKARNUtils::getKARNAppDataHolder(false).showTasksForCurrentPub; }

// The tree from its root; with the tasks of the current version only, every group opened.
void showTree(inKARNTreeViewWidget& tree) {
    tree.changeRoot(true);
    if (currentVersionOnly()) tree.fullyExpandTree();
}

const char* const kExpandTreeIdleTask = "inKARNTaskPanelExpandTree";

// Runs once, after the tree view that asked for the tasks has made its rows.
void expandDeferredTree() {
    if (UIState* toolkit = UIState::Current()) toolkit->RemoveIdleTask(kExpandTreeIdleTask);
    InterfacePtr<IControlView> panel = queryTaskPanel();
    if (!panel || !currentVersionOnly()) return;
    inKARNTreeViewWidget tree(kinKARNTaskTreeViewWidgetID);
    tree.activate(IControlViewIPanelControlDataAdaptor(panel.get()));
    tree.fullyExpandTree();
}
// The save a confirmed completion asked for, as the save dialog's own would run: the dialog
// left the kind and the parent, the document gives its data as it is now. A save that fails
// leaves the task as it was rather than completing it without its document.
bool saveFrontDocument() {
    IActiveContext* context = GetActiveContext();
    IDocument* document = context ? context->GetContextDocument() : nullptr;
    if (!document) {
        dtpAssert::method(__FILE__, __LINE__, __func__, "document");
        return false;
    }
    InterfacePtr<IinKARNLogicDocCmd> facade(document, IID_IINKARNLOGICDOCCMD);
    if (!facade) {
        dtpAssert::method(__FILE__, __LINE__, __func__, "docKARNCmd");
        return false;
    }
    dtpSaveDocToDBWidgetSupport::sDocDataHolder = facade->getDocData();
    facade.reset();
    return inKARNSaveDocToDBWidgetSupport::performDTPSave(document);
}
}  // namespace

dtpKARNTaskPanelUtils::DetailsDialogMode dtpKARNTaskPanelUtils::getDetailsDialogMode() { return sDetailsDialogMode; }

void dtpKARNTaskPanelUtils::setDialogResult(bool confirmed) { sDialogResult = confirmed; }

void dtpKARNTaskPanelUtils::setNote(const std::wstring& note) { sNote = note; }

std::wstring& dtpKARNTaskPanelUtils::getNote() { return sNote; }

bool dtpKARNTaskPanelUtils::showDetailsDialog(DetailsDialogMode mode, const dtpTaskInfo& task) {
    setDetailsDialogTask(task);
    sDetailsDialogMode = mode;
    sDialogResult = false;
    // The dialog's controller sets the result, the note and the edited values as it closes.
    if (!inKARNUIUtils::showDialog(kinKARNTaskDetailDialogResourceID, true, PMString(titleKeyOf(mode))))
        dtpAssert::method(__FILE__, __LINE__, __func__, "dialog");
    if (sDialogResult && dtpSaveDocToDBWidgetSupport::sDoSave) sDialogResult = saveFrontDocument();
    return sDialogResult;
}

void dtpKARNTaskPanelUtils::updateTreeView() {
    InterfacePtr<IControlView> panel = queryTaskPanel();
    if (!panel) return;
    const IControlViewIPanelControlDataAdaptor adaptor(panel.get());
    inKARNTreeViewWidget tree(kinKARNTaskTreeViewWidgetID);
    tree.activate(adaptor);
    inKARNTextWidget summary(kinKARNTaskSummaryTextWidgetID);
    summary.activate(adaptor);
    if (dtpUIDBInterface::isConnected()) {
        dtpTaskTreeController& controller = dtpTaskTreeController::it();
        std::wstring text = controller.getSummaryText(dtpTaskTreeModel::it().getRootPath());
        const char* const key = "0xa7b00kinKARNUITaskPanelTasksKey";
        const std::wstring tasks = dtpKARNStringSupport::getLocalisedString(key);
        text += tasks.empty() || tasks == std::wstring(key, key + std::char_traits<char>::length(key)) ? L" Tasks" : tasks;
        if (controller.listNotRead())
            text = dtpKARNStringSupport::getLocalisedString("0xa7b00kinKARNUITaskPanelListNotReadKey");
        summary.setString(text, false);
    } else {
        summary.setString(std::wstring(), false);
    }
    if (inKARNTaskTreeHierarchyAdaptor::isAnswering()) {
        // The tree view is making its rows from the model it asked for and reads the new model
        // as it goes on: a rebuild now would pull the rows from under it. The opening of every
        // group that follows the rebuild waits until the tree has its rows.
        if (UIState* toolkit = UIState::Current(); toolkit && currentVersionOnly())
            toolkit->AddIdleTask(kExpandTreeIdleTask, &expandDeferredTree);
        return;
    }
    showTree(tree);
}

dtpIntPath dtpKARNTaskPanelUtils::getSelectedTaskPath() {
    InterfacePtr<IControlView> panel = queryTaskPanel();
    if (!panel) return dtpIntPath();
    inKARNTreeViewWidget tree(kinKARNTaskTreeViewWidgetID);
    tree.activate(IControlViewIPanelControlDataAdaptor(panel.get()));
    std::vector<NodeID> selected;
    tree.getSelectedNodes(selected);
    if (selected.empty()) return dtpIntPath();
    const inKARNUIIntNodeID* node = inKARNUIIntNodeID::From(selected.front());
    if (!node) {
        dtpAssert::method(__FILE__, __LINE__, __func__, "nodeID");
        return dtpIntPath();
    }
    return dtpTaskTreeModel::it().contains(node->getPath()) ? node->getPath() : dtpIntPath();
}
