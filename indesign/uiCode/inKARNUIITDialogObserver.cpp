/*
 * Connects the dialog's all box to the controller's delete set. AutoAttach binds the box and the
 * list to the dialog's panel and starts observing the box; AutoDetach undoes this. When the box
 * changes, Update fills or empties the whole set and rebuilds the list, whose rows then read their
 * ticks from it.
 */
#include "indesign/uiCode/inKARNUIITDialogObserver.h"

#include "generic/dtpLogFrontEnds.h"
#include "host/core/InterfacePtr.h"
#include "host/session/ISubject.h"
#include "host/ui/IControlView.h"
#include "indesign/uiCode/inKARNPanelControlDataAdaptor.h"
#include "indesign/uiCode/inKARNUIITDialogController.h"
#include "indesign/uiCode/inKARNUISaveDocToDBIDs.h"

inKARNUIITDialogObserver::inKARNUIITDialogObserver(HostObject& owner)
    : CDialogObserver(owner), fAll(kinKARNUIITAllWidgetID), fList(kinKARNUIITListWidgetID) {}

void inKARNUIITDialogObserver::AutoAttach() {
    const ObserverIPanelControlDataAdaptor dialog(this);
    fAll.activate(dialog);
    fAll.attachObserver(dialog, IID_ITRISTATECONTROLDATA);
    fList.activate(dialog);
    CDialogObserver::AutoAttach();
    // Matches the empty delete set with which the controller's InitializeDialogFields starts.
    fAll.setState(false, false);
}

void inKARNUIITDialogObserver::AutoDetach() {
    const ObserverIPanelControlDataAdaptor dialog(this);
    // Detaching comes before deactivate, while the widget is still bound to the panel.
    fAll.detachObserver(dialog, IID_ITRISTATECONTROLDATA);
    fAll.deactivate();
    fList.deactivate();
    CDialogObserver::AutoDetach();
}

void inKARNUIITDialogObserver::Update(ClassID change, ISubject* subject, PMIID protocol, void* changedBy) {
    InterfacePtr<IControlView> view(subject, IID_ICONTROLVIEW);
    if (!view) {
        dtpAssert::method(__FILE__, __LINE__, __func__, "controlView");
        return;
    }
    if (view->GetWidgetID() == kinKARNUIITAllWidgetID) {
        // With 4 rows of which 1 is ticked, ticking the box leaves 4 entries, as the set ignores
        // the one already there; clearing it leaves none.
        if (fAll.getState())
            inKARNUIITDialogController::setAllAttributeTransformationsToDelete();
        else
            inKARNUIITDialogController::clearAllAttributeTransformationsToDelete();
        // Every row shows its tick again.
        if (fList.getControlView()) fList.changeRoot(true);
        // The all box is dealt with completely here, so the base class does not see its changes.
        return;
    }
    CDialogObserver::Update(change, subject, protocol, changedBy);
}
