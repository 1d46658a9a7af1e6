/*
 * Turns a press of a dialog's OK or Cancel button into a call on the dialog that shares this
 * observer's object. AutoAttach and AutoDetach name the same widgets and protocol and must stay
 * matched. In between, Update maps the subject it is given back to a widget ID and confirms or
 * cancels.
 */
#include "host/ui/CDialogObserver.h"

#include "host/core/InterfacePtr.h"
#include "host/session/ISubject.h"
#include "host/ui/IControlData.h"
#include "host/ui/IControlView.h"
#include "host/ui/IDialog.h"

void CDialogObserver::AutoAttach() {
    AttachToWidget(kOKButtonWidgetID, IID_IBOOLEANCONTROLDATA);
    AttachToWidget(kCancelButtonWidgetID, IID_IBOOLEANCONTROLDATA);
}

void CDialogObserver::AutoDetach() {
    DetachFromWidget(kOKButtonWidgetID, IID_IBOOLEANCONTROLDATA);
    DetachFromWidget(kCancelButtonWidgetID, IID_IBOOLEANCONTROLDATA);
}

void CDialogObserver::Update(ClassID change, ISubject* subject, PMIID protocol, void*) {
    // A button that is deselected reports kFalseStateMessage under the same protocol, so without
    // the test on the message its release would act like a second press.
    if (change != kTrueStateMessage || protocol != IID_IBOOLEANCONTROLDATA) return;
    InterfacePtr<IDialog> dialog(this, IID_IDIALOG);
    if (!dialog) return;
    const WidgetID pressed = WidgetOf(subject);
    if (pressed == kOKButtonWidgetID) dialog->ConfirmDialog();
    else if (pressed == kCancelButtonWidgetID) dialog->CancelDialog();
}

void CDialogObserver::CloseDialog(bool cancelled) {
    InterfacePtr<IDialog> dialog(this, IID_IDIALOG);
    if (!dialog) return;
    if (cancelled) dialog->CancelDialog();
    else dialog->CloseDialog();
}

bool CDialogObserver::AttachToWidget(WidgetID id, PMIID protocol) {
    InterfacePtr<IDialog> dialog(this, IID_IDIALOG);
    // FindWidget returns a pointer that already counts a reference; this InterfacePtr takes it
    // over and releases it when the method ends.
    InterfacePtr<IControlView> widget(dialog ? dialog->FindWidget(id) : nullptr);
    InterfacePtr<ISubject> subject(widget, IID_ISUBJECT);
    if (!subject) return false;
    subject->AttachObserver(this, protocol);
    return true;
}

void CDialogObserver::DetachFromWidget(WidgetID id, PMIID protocol) {
    InterfacePtr<IDialog> dialog(this, IID_IDIALOG);
    InterfacePtr<IControlView> widget(dialog ? dialog->FindWidget(id) : nullptr);
    InterfacePtr<ISubject> subject(widget, IID_ISUBJECT);
    if (subject) subject->DetachObserver(this, protocol);
}

WidgetID CDialogObserver::WidgetOf(ISubject* subject) {
    InterfacePtr<IControlView> widget(subject, IID_ICONTROLVIEW);
    return widget ? widget->GetWidgetID() : kInvalidWidgetID;
}
