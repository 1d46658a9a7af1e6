/*
 * Passes changes of the proxy check box and of the two user name fields to the connect dialog's
 * controller, which does the work. AutoAttach and AutoDetach name the same widget and protocol
 * pairs and Update tests for them again, so a new observed widget has to be added in all three.
 */
#include "indesign/uiCode/inKARNUIConnectDBDialogObserver.h"

#include "generic/dtpLogFrontEnds.h"
#include "host/core/InterfacePtr.h"
#include "indesign/uiCode/inKARNUIConnectDBDialogController.h"
#include "indesign/uiCode/inKARNUIIDs.h"

namespace {
constexpr WidgetID kObservedProxyUser{0xa7b30};
}

void inKARNUIConnectDBDialogObserver::AutoAttach() {
    AttachToWidget(kinKARNUIConnectProxyCheckBoxWidgetID, IID_ITRISTATECONTROLDATA);
    AttachToWidget(kinKARNUIConnectUserWidgetID, IID_ITEXTCONTROLDATA);
    AttachToWidget(kObservedProxyUser, IID_ITEXTCONTROLDATA);
    CDialogObserver::AutoAttach();
}

void inKARNUIConnectDBDialogObserver::AutoDetach() {
    DetachFromWidget(kinKARNUIConnectProxyCheckBoxWidgetID, IID_ITRISTATECONTROLDATA);
    DetachFromWidget(kinKARNUIConnectUserWidgetID, IID_ITEXTCONTROLDATA);
    DetachFromWidget(kObservedProxyUser, IID_ITEXTCONTROLDATA);
    CDialogObserver::AutoDetach();
}

void inKARNUIConnectDBDialogObserver::Update(ClassID change, ISubject* subject, PMIID protocol, void* changedBy) {
    const WidgetID changed = WidgetOf(subject);
    // The protocol is tested along with the widget, since a message from an observed widget under
    // some other protocol belongs to the base class. Messages that do match are not passed on to
    // it.
    const bool ours = (changed == kinKARNUIConnectProxyCheckBoxWidgetID && protocol == IID_ITRISTATECONTROLDATA) ||
                      ((changed == kinKARNUIConnectUserWidgetID || changed == kObservedProxyUser) &&
                       protocol == IID_ITEXTCONTROLDATA);
    if (!ours) {
        if (changed == kInvalidWidgetID) dtpAssert::method(__FILE__, __LINE__, __func__, "controlView");
        CDialogObserver::Update(change, subject, protocol, changedBy);
        return;
    }
    // The controller is a C++ class of this plug-in on the same object.
    InterfacePtr<IDialogController> controller(this, IID_IDIALOGCONTROLLER);
    auto* connect = dynamic_cast<inKARNUIConnectDBDialogController*>(controller.get());
    if (connect == nullptr) {
        dtpAssert::method(__FILE__, __LINE__, __func__, "dialogController");
        return;
    }
    // kTrueStateMessage means the box was ticked; any other change from it hides the area.
    if (changed == kinKARNUIConnectProxyCheckBoxWidgetID) connect->enableProxySettings(change == kTrueStateMessage);
    else if (changed == kinKARNUIConnectUserWidgetID) connect->validateUserPasswordField();
    else connect->validateProxyPasswordField();
}
