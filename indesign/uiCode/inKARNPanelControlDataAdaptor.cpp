/*
 * Finds the panel that holds a caller's widgets and hands it to the base class, which keeps it in
 * fPanel. The constructors differ in where they start: the object's own panel, the nearest one
 * above it through IWidgetParent, or the view of the dialog it belongs to. A constructor that
 * finds nothing leaves fPanel null, so isValid() tells the caller whether the search worked.
 */
#include "indesign/uiCode/inKARNPanelControlDataAdaptor.h"

#include "generic/dtpLogFrontEnds.h"
#include "host/session/IObserver.h"
#include "host/ui/CDialogController.h"
#include "host/ui/IControlView.h"
#include "host/ui/IDialog.h"
#include "host/ui/IWidgetParent.h"
#include "indesign/uiCode/inKARNUIQueryParent.h"

namespace {
// A dialog's controller and observer live on the dialog, not on a widget: their panel is the
// dialog's outermost widget.
InterfacePtr<IPanelControlData> queryDialogPanel(const IPMUnknown* onDialog) {
    InterfacePtr<IDialog> dialog(onDialog, IID_IDIALOG);
    IControlView* view = dialog ? dialog->GetDialogView() : nullptr;
    return InterfacePtr<IPanelControlData>(view, IID_IPANELCONTROLDATA);
}
}  // namespace

inKARNPanelControlDataAdaptor::inKARNPanelControlDataAdaptor(IPanelControlData* panel) {
    if (panel) {
        // The caller keeps its own reference, so another is added for the one fPanel releases
        // later.
        panel->AddRef();
        fPanel.reset(panel);
    }
}

ObserverIPanelControlDataAdaptor::ObserverIPanelControlDataAdaptor(IObserver* observer) : fObserver(observer) {
    // The observer's own panel wins over any above it, so the parents are asked just when this
    // query gives null.
    if (InterfacePtr<IPanelControlData> own(observer, IID_IPANELCONTROLDATA); own) {
        setPanel(own);
        return;
    }
    InterfacePtr<IWidgetParent> parent(observer, IID_IWIDGETPARENT);
    // No parent interface is not yet a failure: the observer may sit on a dialog, and the assert
    // comes only when that has no panel either.
    if (!parent) {
        if (InterfacePtr<IPanelControlData> dialogPanel = queryDialogPanel(observer); dialogPanel) {
            setPanel(dialogPanel);
            return;
        }
        dtpAssert::method(__FILE__, __LINE__, __func__, "parent");
        return;
    }
    InterfacePtr<IPanelControlData> panel = inKARNUIQueryParent<IPanelControlData>(parent);
    if (!panel) {
        dtpAssert::method(__FILE__, __LINE__, __func__, "pcd");
        return;
    }
    setPanel(panel);
}

TreeViewNodeObserverIPanelControlDataAdaptor::TreeViewNodeObserverIPanelControlDataAdaptor(IObserver* observer)
    : ObserverIPanelControlDataAdaptor(observer, true) {
    // The bool passed to the base merely picks the constructor that does no search. A row without
    // a panel leaves the adaptor invalid, with no assert.
    setPanel(InterfacePtr<IPanelControlData>(observer, IID_IPANELCONTROLDATA));
}

DialogControllerIPanelControlDataAdaptor::DialogControllerIPanelControlDataAdaptor(IDialogController* controller) {
    // Unlike the observer's search, this one does not try the controller's own panel interface
    // first.
    InterfacePtr<IWidgetParent> parent(controller, IID_IWIDGETPARENT);
    if (!parent) {
        if (InterfacePtr<IPanelControlData> dialogPanel = queryDialogPanel(controller); dialogPanel) {
            setPanel(dialogPanel);
            return;
        }
        dtpAssert::method(__FILE__, __LINE__, __func__, "parent");
        return;
    }
    InterfacePtr<IPanelControlData> panel = inKARNUIQueryParent<IPanelControlData>(parent);
    if (!panel) {
        dtpAssert::method(__FILE__, __LINE__, __func__, "pcd");
        return;
    }
    setPanel(panel);
}

IControlViewIPanelControlDataAdaptor::IControlViewIPanelControlDataAdaptor(IControlView* view) {
    InterfacePtr<IPanelControlData> panel(view, IID_IPANELCONTROLDATA);
    if (!panel) {
        dtpAssert::method(__FILE__, __LINE__, __func__, "pcd");
        return;
    }
    setPanel(panel);
}
