#include "indesign/uiCode/inKARNUIDBUpdateDialogController.h"

#include "generic/dtpLogFrontEnds.h"
#include "generic/ui/dtpDBUpdateModel.h"
#include "generic/ui/dtpObjectListDBUpdateModel.h"
#include "generic/ui/dtpUIDTPAdaptor.h"
#include "host/cmd/CmdUtils.h"
#include "host/core/InterfacePtr.h"
#include "host/doc/GenericCmdData.h"
#include "host/ui/IControlView.h"
#include "host/ui/IDialog.h"
#include "indesign/common/inKARNStringUtils.h"
#include "indesign/logicCode/IinKARNLogicDocCmd.h"
#include "indesign/uiCode/dtpUIDBInterface.h"
#include "indesign/uiCode/inKARNControlWidgets.h"
#include "indesign/uiCode/inKARNPanelControlDataAdaptor.h"
#include "indesign/uiCode/inKARNTreeViewWidget.h"
#include "indesign/uiCode/inKARNUIIDs.h"
#include "indesign/uiCode/inKARNUIPageItemRef.h"
#include "indesign/uiCode/inKARNUIUtils.h"

#include <algorithm>
#include <string>
#include <string_view>
#include <utility>

namespace {

constexpr const char* kTitleKey = "0xa7b00kinKARNUIDBUDialogTitleKey";
constexpr const char* kEntriesNotReadKey = "0xa7b00kinKARNUIDBUEntriesNotReadKey";
constexpr const char* kWriteEntriesNotReadKey = "0xa7b00kinKARNUIDBUWriteEntriesNotReadKey";
constexpr const char* kUpdateFailedKey = "0xa7b00kinKARNUIDBUUpdateFailedKey";
// The update's undo step, named as the logic plug-in names it.
constexpr const char* kUpdateStepKey = "0xa7a00kinKARNLogicStringKeyDatabaseUpdateCmd";

// A widget of the dialog, not referenced: the dialog holds it.
IControlView* widgetOf(IControlView* dialogView, WidgetID id) {
    InterfacePtr<IControlView> found(dialogView ? dialogView->FindWidget(id, 9999) : nullptr);
    return found.get();
}

void rebuildTree(const inKARNPanelControlDataAdaptor& dialog, WidgetID id) {
    inKARNTreeViewWidget tree(id);
    tree.activate(dialog);
    if (!tree.getControlView()) {
        dtpAssert::method(__FILE__, __LINE__, __func__, "treeView");
        return;
    }
    tree.changeRoot(false);
}

}  // namespace

void inKARNUIDBUpdateLayOutTrees(IControlView* dialogView) {
    IControlView* mainTree = widgetOf(dialogView, kinKARNUIDBUpdateTreeWidgetID);
    IControlView* listTree = widgetOf(dialogView, kinKARNUIObjectListDBUpdateTreeWidgetID);
    IControlView* selectAll = widgetOf(dialogView, kinKARNUIDBUpdateSelectAllWidgetID);
    if (!mainTree || !listTree || !selectAll) {
        dtpAssert::method(__FILE__, __LINE__, __func__, "controlView");
        return;
    }
    // The trees lie directly in the dialog: the select-all box's top in the dialog's
    // coordinates is theirs.
    const PMReal limit = selectAll->GetFrameInRoot().Top() - kinKARNUIDBUpdateTreeGap;
    const PMRect main = mainTree->GetFrame();
    const PMReal split = main.Top() + (limit - main.Top()) * 0.5;
    mainTree->SetFrame(PMRect(main.Left(), main.Top(), main.Right(), listTree->IsVisible() ? split : limit));
    const PMRect list = listTree->GetFrame();
    listTree->SetFrame(PMRect(list.Left(), split, list.Right(), limit));
}

inKARNUIDBUpdateDialogController::inKARNUIDBUpdateDialogController(HostObject& owner)
    : CDialogController(owner), fWorkspace(kinKARNUIDBUpdateWorkspaceWidgetID, L" ") {}

bool inKARNUIDBUpdateDialogController::readWriteBackFlag() const {
    InterfacePtr<IDialog> dialog(this, IID_IDIALOG);
    InterfacePtr<IBoolData> data(dialog ? dialog->GetDialogView() : nullptr, IID_IBOOLDATA);
    return data && data->Get();
}

void inKARNUIDBUpdateDialogController::setMode(const inKARNPanelControlDataAdaptor& dialog) {
    inKARNWidget label(kinKARNUIDBUpdateWorkspaceLabelWidgetID);
    inKARNWidget showLists(kinKARNUIDBUpdateShowObjectListsWidgetID);
    inKARNWidget hideTables(kinKARNUIDBUpdateHideMatchingTablesWidgetID);
    inKARNWidget inherited(kinKARNUIDBUpdateCanWriteInheritedWidgetID);
    for (inKARNWidget* widget : {&label, &showLists, &hideTables, &inherited}) widget->activate(dialog);
    label.setVisible(fWriteBack);
    fWorkspace.setVisible(fWriteBack);
    showLists.setVisible(!fWriteBack);
    hideTables.setVisible(!fWriteBack);
    inherited.setVisible(fWriteBack);
    if (fWriteBack) {
        fWorkspace.setHideTerminatedWorkspaces(true);
        fWorkspace.buildList();
        // The first entry, " ", writes each object into the workspace it was placed from.
        fWorkspace.select(0, false);
    }
}

void inKARNUIDBUpdateDialogController::InitializeDialogFields(IActiveContext*) {
    fWriteBack = readWriteBackFlag();
    fEntriesIncomplete = false;
    fSequence.Begin(PMString(std::string_view(kTitleKey), true));

    const DialogControllerIPanelControlDataAdaptor dialog(this);
    fWorkspace.activate(dialog);
    setMode(dialog);

    InterfacePtr<IDialog> window(this, IID_IDIALOG);
    IControlView* dialogView = window ? window->GetDialogView() : nullptr;
    if (IControlView* listTree = widgetOf(dialogView, kinKARNUIObjectListDBUpdateTreeWidgetID))
        listTree->Show(!fWriteBack && GetTriStateControlData(kinKARNUIDBUpdateShowObjectListsWidgetID));
    inKARNUIDBUpdateLayOutTrees(dialogView);

    inKARNDropDownListWidget perspective(kinKARNUIDBUpdatePerspectiveWidgetID);
    perspective.activate(dialog);
    perspective.clear();
    for (const char* key : {"0xa7b00kinKARNUIDBUByFrameKey", "0xa7b00kinKARNUIDBUByObjectKey"})
        perspective.addString(inKARNStringUtils::toStdWstring(PMString(std::string_view(key), true), true));
    perspective.select(static_cast<int>(dtpDBUpdateModel::getPerspective()), false);

    InterfacePtr<IinKARNLogicDocCmd> facade(inKARNUIUtils::queryDocCommand());
    if (!facade) {
        dtpAssert::method(__FILE__, __LINE__, __func__, "logicDocCmd");
        // Left as they were, the models would offer the entries of an earlier opening, of
        // another document perhaps, for OK to apply or write.
        dtpDBUpdateModel::setUpdateData({});
    } else {
        // A call that failed while the entries were read may have been asked again and answered
        // for another part of the reading, which leaves the part that met the failure without
        // its answer: the entries are read once more, and stand incomplete when that fails too.
        // Both readings are the one reader of the entries, whose reads asked again take back
        // what failed the first time.
        const dtpUIDBInterface::Reading entries;
        const unsigned long failedBefore = dtpUIDBInterface::failedCalls();
        dtpDBUpdateModel::UpdateMap map = facade->getUpdateData(fWriteBack);
        if (const unsigned long failedFirst = dtpUIDBInterface::failedCalls(); failedFirst != failedBefore) {
            map = facade->getUpdateData(fWriteBack);
            fEntriesIncomplete =
                dtpUIDBInterface::failedCalls() != failedFirst || dtpUIDBInterface::failedCallSince(failedBefore);
        }
        if (!fWriteBack) {
            for (const auto& [item, updates] : map) {
                const std::wstring layer = facade->getLayerName(inKARNUIPageItemRef(item));
                if (!dtpUIDTPAdaptor::canUpdateLayer(layer)) {
                    dtpShowAlert::method(__FILE__, __LINE__, __func__, "0xa7a00kKARNLayerIsLocked", dtpLog::Warning);
                    break;
                }
            }
        }
        dtpDBUpdateModel::setUpdateData(std::move(map));
    }
    rebuildTree(dialog, kinKARNUIDBUpdateTreeWidgetID);
    rebuildTree(dialog, kinKARNUIObjectListDBUpdateTreeWidgetID);
    selectionsUpdated();
}

void inKARNUIDBUpdateDialogController::selectionsUpdated() {
    const long total = dtpDBUpdateModel::getTotalNum() + dtpObjectListDBUpdateModel::getTotalNum();
    const long selected = dtpDBUpdateModel::getNumSelected() + dtpObjectListDBUpdateModel::getNumSelected();
    const DialogControllerIPanelControlDataAdaptor dialog(this);
    inKARNCheckBoxWidget selectAll(kinKARNUIDBUpdateSelectAllWidgetID);
    selectAll.activate(dialog);
    // Set without telling: the box's observer would select or deselect everything.
    selectAll.setTriState(selected == total  ? ITriStateControlData::kSelected
                          : selected > 0     ? ITriStateControlData::kUnknown
                                             : ITriStateControlData::kUnselected,
                          false);
    inKARNTextWidget count(kinKARNUIDBUpdateCountWidgetID);
    count.activate(dialog);
    const std::wstring text = std::to_wstring(selected) + L" / " + std::to_wstring(total) + L" " +
                              inKARNStringUtils::toStdWstring(
                                  PMString(std::string_view("0xa7b00kinKARNUIDBUNumSelectedTextKey"), true), true);
    count.setString(text, false);
}

void inKARNUIDBUpdateDialogController::ApplyDialogFields(IActiveContext*, WidgetID) {
    // The layers shown and hidden while browsing come back first.
    fSequence.Abort();
    if (fEntriesIncomplete) {
        dtpUIDBInterface::FailureScope failures(nullptr);
        failures.tellFailure(fWriteBack ? kWriteEntriesNotReadKey : kEntriesNotReadKey);
        fWorkspace.deactivate();
        return;
    }
    // The dialog's reads serve the choice: a write or an update of what was chosen that went
    // through in full, no call of its own failing for good, is the action done, and a read that
    // failed on the way stays in the log. Otherwise the action tells once what failed, and an
    // update is undone whole.
    if (fWriteBack) {
        {
            // The write tells what failed in it once, before its results are shown.
            dtpUIDBInterface::FailureScope failures(nullptr);
            // A read of the dialog that failed and was not asked again and answered stands: what
            // the dialog offered may lack what it could not read, and nothing is written.
            if (failures.failedSoFar()) {
                failures.tellFailure(kWriteEntriesNotReadKey);
                fWorkspace.deactivate();
                return;
            }
            const unsigned long failedBefore = dtpUIDBInterface::failedCalls();
            const bool chosen = dtpDBUpdateModel::getNumSelected() > 0;
            dtpDBUpdateModel::writeUpdatesToDB(fWorkspace.getSelectedWorkspaceID(),
                                               GetTriStateControlData(kinKARNUIDBUpdateCanWriteInheritedWidgetID));
            if (chosen && dtpDBUpdateModel::allWritten() && !dtpUIDBInterface::failedCallSince(failedBefore) && !failures.failedSoFar())
                failures.completed();
        }
        inKARNUIUtils::showDialog(kinKARNUIWriteResultsDialogResourceID, true);
    } else if (InterfacePtr<IinKARNLogicDocCmd> facade(inKARNUIUtils::queryDocCommand()); facade) {
        dtpUIDBInterface::FailureScope failures(nullptr);
        const unsigned long failedBefore = dtpUIDBInterface::failedCalls();
        dtpDBUpdateModel::UpdateMap chosen =
            dtpDBUpdateModel::getUpdateData(GetTriStateControlData(kinKARNUIDBUpdateHideMatchingTablesWidgetID));
        if (chosen.empty()) {
            facade->performUpdates(chosen);
        } else {
            CmdUtils::AbortableSequenceHolder update;
            update.Begin(inKARNUIUtils::undoStepName(kUpdateStepKey));
            // A read of the dialog that failed and was not asked again stands too: the update
            // would go on without what it did not read.
            if (facade->performUpdates(chosen) && !dtpUIDBInterface::failedCallSince(failedBefore) &&
                !failures.failedSoFar()) {
                update.Keep();
                failures.completed();
            } else {
                update.Abort();
                failures.tellFailure(kUpdateFailedKey);
            }
        }
    } else {
        dtpAssert::method(__FILE__, __LINE__, __func__, "logicDocCmd");
    }
    fWorkspace.deactivate();
}

void inKARNUIDBUpdateDialogController::UserCancelled() {
    fWorkspace.deactivate();
    fSequence.Abort();
    InterfacePtr<IinKARNLogicDocCmd> facade(inKARNUIUtils::queryDocCommand());
    if (!facade) {
        dtpAssert::method(__FILE__, __LINE__, __func__, "logicDocCmd");
        return;
    }
    dtpDBUpdateModel::UpdateMap nothing;
    facade->performUpdates(nothing);
}
