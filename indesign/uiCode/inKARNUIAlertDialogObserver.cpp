/*
 * Records which alert button was pressed and then lets the dialog close. The number goes to the
 * same service where the dialog controller put 0 when the fields were initialised, so it must be
 * stored before the closing step.
 */
#include "indesign/uiCode/inKARNUIAlertDialogObserver.h"

#include "generic/dtpLogFrontEnds.h"
#include "host/core/InterfacePtr.h"
#include "host/session/Session.h"
#include "host/ui/IControlView.h"
#include "indesign/common/IinKARNUIServices.h"
#include "indesign/uiCode/inKARNUIIDs.h"

void inKARNUIAlertDialogObserver::AutoAttach() {
    // Each attachment made here needs its counterpart in AutoDetach, with the same widget and
    // protocol.
    AttachToWidget(kinKARNUIAlertSecondButtonWidgetID, IID_IBOOLEANCONTROLDATA);
    AttachToWidget(kinKARNUIAlertThirdButtonWidgetID, IID_IBOOLEANCONTROLDATA);
    CDialogObserver::AutoAttach();
}

void inKARNUIAlertDialogObserver::AutoDetach() {
    DetachFromWidget(kinKARNUIAlertSecondButtonWidgetID, IID_IBOOLEANCONTROLDATA);
    DetachFromWidget(kinKARNUIAlertThirdButtonWidgetID, IID_IBOOLEANCONTROLDATA);
    CDialogObserver::AutoDetach();
}

void inKARNUIAlertDialogObserver::Update(ClassID change, ISubject* subject, PMIID protocol, void* changedBy) {
    if (change == kTrueStateMessage && protocol == IID_IBOOLEANCONTROLDATA) {
        const WidgetID pressed = WidgetOf(subject);
        if (pressed == kInvalidWidgetID) {
            dtpAssert::method(__FILE__, __LINE__, __func__, "controlView");
            return;
        }
        int result = 0;
        if (pressed == kOKButtonWidgetID) result = 1;
        else if (pressed == kinKARNUIAlertSecondButtonWidgetID) result = 2;
        else if (pressed == kinKARNUIAlertThirdButtonWidgetID) result = 3;
        // A press on some other widget leaves 0 and goes straight to the base class, without
        // touching the stored answer.
        if (result != 0) {
            Session* session = Session::Current();
            InterfacePtr<IinKARNUIServices> services(static_cast<IinKARNUIServices*>(
                session != nullptr ? session->QueryUtils(IID_IINKARNUISERVICES) : nullptr));
            if (!services) dtpAssert::method(__FILE__, __LINE__, __func__, "uiService");
            else services->setAlertResult(result);
            // Buttons 2 and 3 close the dialog here and return, so the base class does not handle
            // a press after the close. Button 1 falls through to it.
            if (result > 1) {
                CloseDialog(false);
                return;
            }
        }
    }
    CDialogObserver::Update(change, subject, protocol, changedBy);
}
