/*
 * Keeps the choose dialog's OK button in step with the tree. AutoAttach subscribes to the tree
 * widget's selection messages, and Update turns a selection change into an enableOK call on the
 * controller found on the same object.
 */
#include "indesign/uiCode/inKARNUICVDialogObserver.h"

#include "generic/dtpLogFrontEnds.h"
#include "host/core/InterfacePtr.h"
#include "host/ui/ITreeView.h"
#include "indesign/uiCode/inKARNPublicationViewIDs.h"
#include "indesign/uiCode/inKARNUICVDialogController.h"

void inKARNUICVDialogObserver::AutoAttach() {
    AttachToWidget(kinKARNCVTreeWidgetID, IID_ITREEVIEWCONTROLLER);
    inKARNUICloseableDialogObserver::AutoAttach();
}

void inKARNUICVDialogObserver::AutoDetach() {
    DetachFromWidget(kinKARNCVTreeWidgetID, IID_ITREEVIEWCONTROLLER);
    inKARNUICloseableDialogObserver::AutoDetach();
}

void inKARNUICVDialogObserver::Update(ClassID change, ISubject* subject, PMIID protocol, void* changedBy) {
    if (change == kListSelectionChangedMessage && protocol == IID_ITREEVIEWCONTROLLER) {
        InterfacePtr<IDialogController> controller(this, IID_IDIALOGCONTROLLER);
        if (auto* choose = dynamic_cast<inKARNUICVDialogController*>(controller.get())) choose->enableOK();
        else dtpAssert::method(__FILE__, __LINE__, __func__, "controller");
    }
    // The base gets each message, also a selection change already dealt with above, so its own
    // handling is not cut off.
    inKARNUICloseableDialogObserver::Update(change, subject, protocol, changedBy);
}
