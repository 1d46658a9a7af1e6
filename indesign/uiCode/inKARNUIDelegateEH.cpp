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

IEventHandler* inKARNUIDelegateEH::queryDelegate() const {
    InterfacePtr<IEventHandler> standard(this, IID_IINKARNUISTANDARDEVENTHANDLER);
    return standard.forget();
}

// The object always carries the standard handler: a missing one is a resource fault, and
// the event then counts as unhandled so that the toolkit's default still follows.

bool inKARNUIDelegateEH::LButtonDn(IControlView* widget) {
    InterfacePtr<IEventHandler> standard(queryDelegate());
    return standard && standard->LButtonDn(widget);
}

bool inKARNUIDelegateEH::RButtonDn(IControlView* widget) {
    InterfacePtr<IEventHandler> standard(queryDelegate());
    return standard && standard->RButtonDn(widget);
}

bool inKARNUIDelegateEH::LButtonDblClk(IControlView* widget) {
    InterfacePtr<IEventHandler> standard(queryDelegate());
    return standard && standard->LButtonDblClk(widget);
}

bool inKARNUIDelegateEH::KeyDown(IControlView* widget, Key key) {
    InterfacePtr<IEventHandler> standard(queryDelegate());
    return standard && standard->KeyDown(widget, key);
}

bool inKARNUIWidgetDblClickCloseDialogEH::LButtonDblClk(IControlView* widget) {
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
    InterfacePtr<IDialogController> controller = inKARNUIQueryParent<IDialogController>(parent);
    if (!controller)
        return false;
    InterfacePtr<IObserver> observer(controller, IID_IOBSERVER);
    if (!observer) {
        dtpAssert::method(__FILE__, __LINE__, __func__, "observer");
        return false;
    }
    const bool handled = inKARNUIDelegateEH::LButtonDblClk(widget);
    if (auto* closeable = dynamic_cast<inKARNUICloseableDialogObserver*>(observer.get()))
        closeable->closeDialog(view->GetWidgetID());
    else
        dtpAssert::method(__FILE__, __LINE__, __func__, "observer");
    return handled;
}
