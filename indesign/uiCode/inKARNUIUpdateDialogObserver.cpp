/*
 * Turns changes of two check boxes in the update options dialog into changes of the attribute
 * tree, then has the tree widget rebuild itself. The widget wrappers are bound and observed in
 * AutoAttach and released in AutoDetach, and Update relies on that binding to read a box. Ticks go
 * to the shared tree controller first, then the dialog controller is told, and the tree is rebuilt
 * last.
 */
#include "indesign/uiCode/inKARNUIUpdateDialogObserver.h"

#include "generic/dtpLogFrontEnds.h"
#include "generic/ui/dtpAttrTreeController.h"
#include "host/core/InterfacePtr.h"
#include "host/session/ISubject.h"
#include "host/ui/CDialogController.h"
#include "host/ui/UIIDs.h"
#include "indesign/uiCode/inKARNPanelControlDataAdaptor.h"
#include "indesign/uiCode/inKARNUIUpdateDialogController.h"
#include "indesign/uiCode/inKARNUIUpdateIDs.h"

inKARNUIUpdateDialogObserver::inKARNUIUpdateDialogObserver(HostObject& owner)
    : CDialogObserver(owner),
      fSelectAll(kinKARNUIUpdateSelectAllWidgetID),
      fTryTableContent(kinKARNUIUpdateTryTableContentWidgetID),
      fTree(kinKARNUIUpdateTreeWidgetID) {}

inKARNUIUpdateDialogObserver::~inKARNUIUpdateDialogObserver() = default;

void inKARNUIUpdateDialogObserver::AutoAttach() {
    // Each wrapper is activated through the dialog's panel before its observer is attached.
    const ObserverIPanelControlDataAdaptor dialog(this);
    fSelectAll.activate(dialog);
    fTryTableContent.activate(dialog);
    fTree.activate(dialog);
    fSelectAll.attachObserver(dialog, IID_ITRISTATECONTROLDATA);
    fTryTableContent.attachObserver(dialog, IID_ITRISTATECONTROLDATA);
    fTree.attachObserver(dialog);
    CDialogObserver::AutoAttach();
}

void inKARNUIUpdateDialogObserver::AutoDetach() {
    // Runs AutoAttach backwards: the observers are detached while the wrappers are still active,
    // and only then are the wrappers deactivated.
    const ObserverIPanelControlDataAdaptor dialog(this);
    fSelectAll.detachObserver(dialog, IID_ITRISTATECONTROLDATA);
    fTryTableContent.detachObserver(dialog, IID_ITRISTATECONTROLDATA);
    fTree.detachObserver(dialog);
    fSelectAll.deactivate();
    fTryTableContent.deactivate();
    fTree.deactivate();
    CDialogObserver::AutoDetach();
}

void inKARNUIUpdateDialogObserver::rebuildTree() {
    if (!fTree.getControlView()) {
        dtpAssert::method(__FILE__, __LINE__, __func__, "controlView");
        return;
    }
    fTree.changeRoot(true);
}

void inKARNUIUpdateDialogObserver::Update(ClassID change, ISubject* subject, PMIID protocol, void* changedBy) {
    const WidgetID widget = WidgetOf(subject);
    if (protocol == IID_ITRISTATECONTROLDATA &&
        (widget == kinKARNUIUpdateTryTableContentWidgetID || widget == kinKARNUIUpdateSelectAllWidgetID)) {
        inKARNCheckBoxWidget& box = widget == kinKARNUIUpdateSelectAllWidgetID ? fSelectAll : fTryTableContent;
        if (!box.getControlView()) {
            dtpAssert::method(__FILE__, __LINE__, __func__, "controlView");
        } else if (widget == kinKARNUIUpdateTryTableContentWidgetID) {
            // The branch is switched before the rebuild, so the rebuilt rows already follow the
            // new setting.
            inKARNUIUpdateDialogController::enableTableBranch(box.getState());
            rebuildTree();
        } else {
            dtpAttrTreeController* controller = dtpAttrTreeController::it();
            // Only the state the user set: the mixed state is never a choice of the user's.
            if (box.getTriState() == ITriStateControlData::kSelected)
                controller->selectAllBelowNode(controller->getRoot());
            else
                controller->deselectAllBelowNode(controller->getRoot());
            // The cast crosses from the host's interface to the listener class, which the dialog
            // controller also derives from. It is told after the ticks have changed, because its
            // select-all box and count are worked out from them.
            InterfacePtr<IDialogController> dialogController(this, IID_IDIALOGCONTROLLER);
            if (auto* listener = dynamic_cast<inKARNAttribTreeSelectionsListener*>(dialogController.get()))
                listener->selectionsUpdated();
            else
                dtpAssert::method(__FILE__, __LINE__, __func__, "dialogController");
            rebuildTree();
        }
    }
    // The base class gets each message, also one handled above or ended by an assertion.
    CDialogObserver::Update(change, subject, protocol, changedBy);
}
