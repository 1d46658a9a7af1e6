/*
 * Carries out the task panel's menu commands and decides which of them are enabled or ticked. Both
 * methods start from the task selected in the panel, read anew on each call, so nothing is
 * remembered between updating the menu and running a command. Commands that change a task pass its
 * path to the task tree controller, those that go to its object or document pass the task itself
 * to the panel utilities, and the version switch works on the stored preferences.
 */
#include "indesign/uiCode/inKARNTaskPanelActionComponent.h"

#include "generic/dtpKARNAppDataHolder.h"
#include "generic/dtpKARNUtils.h"
#include "generic/ui/dtpKARNTaskPanelUtils.h"
#include "generic/ui/dtpTaskTreeController.h"
#include "host/session/WaitCursor.h"
#include "indesign/uiCode/dtpUIDBInterface.h"
#include "indesign/uiCode/inKARNTaskPanelIDs.h"
#include "indesign/uiCode/inKARNUIUtils.h"

void inKARNTaskPanelActionComponent::DoAction(IActiveContext*, ActionID action, IControlView*) {
    // What fails in a task's action (its call, the refresh after it) is told once.
    dtpUIDBInterface::FailureScope failures(nullptr);
    // Path and task are read before anything runs, so the command keeps to the selection it was
    // started on even if it refreshes the tree. Without a panel or a selection the path is empty.
    const dtpIntPath path = dtpKARNTaskPanelUtils::getSelectedTaskPath();
    const dtpTaskInfo task = dtpKARNTaskPanelUtils::getSelectedTaskInfo();
    dtpTaskTreeController& controller = dtpTaskTreeController::it();
    if (action == kinKARNTaskAcceptActionID) {
        controller.acceptTask(path);
    } else if (action == kinKARNTaskReturnActionID) {
        controller.returnTask(path);
    } else if (action == kinKARNTaskCompleteActionID) {
        controller.taskCompleted(path);
    } else if (action == kinKARNTaskDetailsActionID) {
        controller.taskDetails(path);
    } else if (action == kinKARNTaskRefreshActionID) {
        controller.updateTasks();
    } else if (action == kinKARNTaskShowInStructureActionID) {
        WaitCursor wait;
        dtpKARNTaskPanelUtils::gotoInStructureView(task);
    } else if (action == kinKARNTaskShowInPublicationActionID) {
        WaitCursor wait;
        dtpKARNTaskPanelUtils::gotoInPublicationView(task);
    } else if (action == kinKARNTaskOpenDocumentActionID) {
        WaitCursor wait;
        dtpKARNTaskPanelUtils::openDocument(task);
    } else if (action == kinKARNTaskFilterActionID) {
        inKARNUIUtils::showDialog(kinKARNTaskFilterDialogResourceID, true);
    } else if (action == kinKARNTaskCurrentVersionOnlyActionID) {
        // The switch changes a copy of the preferences and must store it before updateTasks, so
        // that the refresh runs under the new setting.
        dtpKARNAppDataHolder preferences(dtpKARNUtils::getKARNAppDataHolder(false));
        preferences.showTasksForCurrentPub = !preferences.showTasksForCurrentPub;
        dtpKARNUtils::setKARNAppDataHolder(preferences);
        controller.updateTasks();
    }
}

void inKARNTaskPanelActionComponent::UpdateActionStates(IActiveContext*, IActionStateList* list, IControlView*) {
    if (list == nullptr) return;
    const dtpTaskInfo task = dtpKARNTaskPanelUtils::getSelectedTaskInfo();
    // An empty id stands for no selection; the lock state is then not asked for.
    const bool selected = !task.id.id.empty();
    const int lockState = selected ? dtpKARNTaskPanelUtils::getTaskLockState(task) : 0;
    for (int32_t n = 0; n < list->Length(); ++n) {
        bool enabled = false;
        const ActionID action = list->GetNthAction(n);
        if (action == kinKARNTaskAcceptActionID) {
            // Workflow tasks carry the answer in their own fields, lockedBy here and canRelease
            // for returning; for other tasks the lock state decides. Completing goes by the lock
            // state for both kinds.
            enabled = selected && (task.karnFlowSpecifics ? task.lockedBy.empty() : lockState == dtpKARNTaskPanelUtils::Free);
        } else if (action == kinKARNTaskReturnActionID) {
            enabled = selected && (task.karnFlowSpecifics ? task.canRelease : lockState == dtpKARNTaskPanelUtils::LockedByUser);
        } else if (action == kinKARNTaskCompleteActionID) {
            enabled = lockState == dtpKARNTaskPanelUtils::LockedByUser;
        } else if (action == kinKARNTaskDetailsActionID) {
            enabled = selected && dtpKARNTaskPanelUtils::hasVariables(task);
        } else if (action == kinKARNTaskShowInStructureActionID || action == kinKARNTaskShowInPublicationActionID) {
            enabled = selected && dtpKARNTaskPanelUtils::canGotoUrl(task);
        } else if (action == kinKARNTaskOpenDocumentActionID) {
            enabled = selected && dtpKARNTaskPanelUtils::hasDocument(task);
        } else if (action == kinKARNTaskFilterActionID) {
            enabled = true;
        } else if (action == kinKARNTaskCurrentVersionOnlyActionID) {
            // The switch stays enabled with or without a selected task, and its tick shows the
            // stored preference.
            list->SetNthActionState(n, dtpKARNUtils::getKARNAppDataHolder(false).showTasksForCurrentPub
                                           ? static_cast<int16_t>(kEnabledAction | kSelectedAction)
                                           : kEnabledAction);
            // Falling through to the common call below would overwrite the tick with a disabled
            // state, as enabled is still false here.
            continue;
        } else {
            // The refresh keeps the host's state.
            continue;
        }
        list->SetNthActionState(n, enabled ? kEnabledAction : kDisabled_Unselected);
    }
}
