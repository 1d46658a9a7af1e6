/*
 * Passes widget events on to a second event handler carried by the same object, so that a subclass
 * can change one event and keep the standard behaviour for the others. Each forwarding method asks
 * queryDelegate for that handler, calls the same method on it and returns its answer, or falls
 * back to CEventHandler when there is none. The double-click class builds on this: it lets the
 * standard handling run and then has the dialog's observer close the dialog.
 */
#include "indesign/uiCode/inKARNUIDelegateEH.h"

#include "generic/dtpLogFrontEnds.h"
#include "host/core/InterfacePtr.h"
#include "host/session/IObserver.h"
#include "host/ui/CDialogController.h"
#include "host/ui/IControlView.h"
#include "host/ui/IWidgetParent.h"
#include "indesign/uiCode/inKARNUICloseableDialogObserver.h"
#include "indesign/uiCode/inKARNUIIDs.h"
#include "indesign/uiCode/inKARNUIQueryParent.h"

// The returned pointer carries a reference that the caller must release; the methods below do so
// by putting it straight into an InterfacePtr. Null means either that the object has no standard
// handler or that the lookup led back to this one, and callers treat both alike.
IEventHandler* inKARNUIDelegateEH::queryDelegate() const {
    InterfacePtr<IEventHandler> standard(this, IID_IINKARNUISTANDARDEVENTHANDLER);
    // Passing events to itself would never end.
    if (standard.get() == static_cast<const IEventHandler*>(this))
        return nullptr;
    // forget gives the reference away without releasing it. Returning get() instead would let the
    // local pointer drop the reference on the way out.
    return standard.forget();
}

// The object always carries the standard handler: a missing one is a resource fault, and the
// event is then answered as the host's base handler answers it (unhandled, so the toolkit's
// default still follows; the key-focus queries as a widget that does not take typing).

bool inKARNUIDelegateEH::Activate(IControlView* widget) {
    // The handler is looked up for each event and let go afterwards. A reference kept in a member
    // would point back to the handler's own object and keep it alive.
    InterfacePtr<IEventHandler> standard(queryDelegate());
    // The class name before the fallback call matters: it goes directly to the base version, while
    // an unqualified or virtual call would enter this override again and never end. The same holds
    // for all the methods that follow.
    return standard ? standard->Activate(widget) : CEventHandler::Activate(widget);
}

bool inKARNUIDelegateEH::Deactivate(IControlView* widget) {
    InterfacePtr<IEventHandler> standard(queryDelegate());
    return standard ? standard->Deactivate(widget) : CEventHandler::Deactivate(widget);
}

bool inKARNUIDelegateEH::Suspend(IControlView* widget) {
    InterfacePtr<IEventHandler> standard(queryDelegate());
    return standard ? standard->Suspend(widget) : CEventHandler::Suspend(widget);
}

bool inKARNUIDelegateEH::Resume(IControlView* widget) {
    InterfacePtr<IEventHandler> standard(queryDelegate());
    return standard ? standard->Resume(widget) : CEventHandler::Resume(widget);
}

bool inKARNUIDelegateEH::MouseMove(IControlView* widget) {
    InterfacePtr<IEventHandler> standard(queryDelegate());
    return standard ? standard->MouseMove(widget) : CEventHandler::MouseMove(widget);
}

// Press, drag and release are forwarded separately but reach the same handler. A subclass that
// takes over only one of them leaves the standard handler with an incomplete sequence.
bool inKARNUIDelegateEH::MouseDrag(IControlView* widget) {
    InterfacePtr<IEventHandler> standard(queryDelegate());
    return standard ? standard->MouseDrag(widget) : CEventHandler::MouseDrag(widget);
}

bool inKARNUIDelegateEH::LButtonDn(IControlView* widget) {
    InterfacePtr<IEventHandler> standard(queryDelegate());
    return standard ? standard->LButtonDn(widget) : CEventHandler::LButtonDn(widget);
}

bool inKARNUIDelegateEH::RButtonDn(IControlView* widget) {
    InterfacePtr<IEventHandler> standard(queryDelegate());
    return standard ? standard->RButtonDn(widget) : CEventHandler::RButtonDn(widget);
}

bool inKARNUIDelegateEH::MButtonDn(IControlView* widget) {
    InterfacePtr<IEventHandler> standard(queryDelegate());
    return standard ? standard->MButtonDn(widget) : CEventHandler::MButtonDn(widget);
}

bool inKARNUIDelegateEH::LButtonUp(IControlView* widget) {
    InterfacePtr<IEventHandler> standard(queryDelegate());
    return standard ? standard->LButtonUp(widget) : CEventHandler::LButtonUp(widget);
}

bool inKARNUIDelegateEH::RButtonUp(IControlView* widget) {
    InterfacePtr<IEventHandler> standard(queryDelegate());
    return standard ? standard->RButtonUp(widget) : CEventHandler::RButtonUp(widget);
}

bool inKARNUIDelegateEH::MButtonUp(IControlView* widget) {
    InterfacePtr<IEventHandler> standard(queryDelegate());
    return standard ? standard->MButtonUp(widget) : CEventHandler::MButtonUp(widget);
}

// The double-click subclass calls this version explicitly to get the standard handling before it
// closes the dialog.
bool inKARNUIDelegateEH::ButtonDblClk(IControlView* widget) {
    InterfacePtr<IEventHandler> standard(queryDelegate());
    return standard ? standard->ButtonDblClk(widget) : CEventHandler::ButtonDblClk(widget);
}

bool inKARNUIDelegateEH::ButtonTrplClk(IControlView* widget) {
    InterfacePtr<IEventHandler> standard(queryDelegate());
    return standard ? standard->ButtonTrplClk(widget) : CEventHandler::ButtonTrplClk(widget);
}

bool inKARNUIDelegateEH::ButtonQuadClk(IControlView* widget) {
    InterfacePtr<IEventHandler> standard(queryDelegate());
    return standard ? standard->ButtonQuadClk(widget) : CEventHandler::ButtonQuadClk(widget);
}

bool inKARNUIDelegateEH::ButtonQuintClk(IControlView* widget) {
    InterfacePtr<IEventHandler> standard(queryDelegate());
    return standard ? standard->ButtonQuintClk(widget) : CEventHandler::ButtonQuintClk(widget);
}

// The line count is passed through unchanged, as are the keys in the methods below, so the
// standard handler sees the event just as it arrived.
bool inKARNUIDelegateEH::MouseWheel(IControlView* widget, int32_t lines) {
    InterfacePtr<IEventHandler> standard(queryDelegate());
    return standard ? standard->MouseWheel(widget, lines) : CEventHandler::MouseWheel(widget, lines);
}

bool inKARNUIDelegateEH::ControlCmd(IControlView* widget, Key key) {
    InterfacePtr<IEventHandler> standard(queryDelegate());
    return standard ? standard->ControlCmd(widget, key) : CEventHandler::ControlCmd(widget, key);
}

bool inKARNUIDelegateEH::KeyDown(IControlView* widget, Key key) {
    InterfacePtr<IEventHandler> standard(queryDelegate());
    return standard ? standard->KeyDown(widget, key) : CEventHandler::KeyDown(widget, key);
}

bool inKARNUIDelegateEH::KeyCmd(IControlView* widget, Key key) {
    InterfacePtr<IEventHandler> standard(queryDelegate());
    return standard ? standard->KeyCmd(widget, key) : CEventHandler::KeyCmd(widget, key);
}

bool inKARNUIDelegateEH::KeyUp(IControlView* widget, Key key) {
    InterfacePtr<IEventHandler> standard(queryDelegate());
    return standard ? standard->KeyUp(widget, key) : CEventHandler::KeyUp(widget, key);
}

// The key-focus methods take no widget. Their answer concerns the object itself, and the standard
// handler gives it on the object's behalf.
bool inKARNUIDelegateEH::WillingToGiveUpKeyFocus() {
    InterfacePtr<IEventHandler> standard(queryDelegate());
    return standard ? standard->WillingToGiveUpKeyFocus() : CEventHandler::WillingToGiveUpKeyFocus();
}

bool inKARNUIDelegateEH::SuspendKeyFocus() {
    InterfacePtr<IEventHandler> standard(queryDelegate());
    return standard ? standard->SuspendKeyFocus() : CEventHandler::SuspendKeyFocus();
}

bool inKARNUIDelegateEH::ResumeKeyFocus() {
    InterfacePtr<IEventHandler> standard(queryDelegate());
    return standard ? standard->ResumeKeyFocus() : CEventHandler::ResumeKeyFocus();
}

// This query and the next are const, which works because queryDelegate is const too, though the
// handler it returns is not.
bool inKARNUIDelegateEH::CanHaveKeyFocus() const {
    InterfacePtr<IEventHandler> standard(queryDelegate());
    return standard ? standard->CanHaveKeyFocus() : CEventHandler::CanHaveKeyFocus();
}

bool inKARNUIDelegateEH::WantsTabKeyFocus() const {
    InterfacePtr<IEventHandler> standard(queryDelegate());
    return standard ? standard->WantsTabKeyFocus() : CEventHandler::WantsTabKeyFocus();
}

// Everything the closing needs is looked up before the click is handled. If the view, the parent,
// the controller or its observer is missing, the result is false and the standard handler does not
// get the click.
bool inKARNUIWidgetDblClickCloseDialogEH::ButtonDblClk(IControlView* widget) {
    InterfacePtr<IControlView> view(this, IID_ICONTROLVIEW);
    if (!view) {
        dtpAssert::method(__FILE__, __LINE__, __func__, "controlView");
        return false;
    }
    InterfacePtr<IWidgetParent> parent(this, IID_IWIDGETPARENT);
    if (!parent) {
        dtpAssert::method(__FILE__, __LINE__, __func__, "widgetParent");
        return false;
    }
    // A widget with no dialog controller above it is not treated as an error: this is the one
    // early exit without an assert.
    InterfacePtr<IDialogController> controller = inKARNUIQueryParent<IDialogController>(parent);
    if (!controller)
        return false;
    // The observer sits on the same object as the controller, so it is asked for there rather than
    // searched for further up.
    InterfacePtr<IObserver> observer(controller, IID_IOBSERVER);
    if (!observer) {
        dtpAssert::method(__FILE__, __LINE__, __func__, "observer");
        return false;
    }
    // The standard handling comes first, so that the widget has finished with the click before its
    // dialog closes. Its answer is kept and returned whether or not the dialog could be closed.
    const bool handled = inKARNUIDelegateEH::ButtonDblClk(widget);
    // closeDialog belongs to the observer class, not to IObserver, hence the cast. It receives the
    // ID of the widget that was double-clicked; an observer of another class only raises the
    // assert, and the dialog stays open.
    if (auto* closeable = dynamic_cast<inKARNUICloseableDialogObserver*>(observer.get()))
        closeable->closeDialog(view->GetWidgetID());
    else
        dtpAssert::method(__FILE__, __LINE__, __func__, "observer");
    return handled;
}
