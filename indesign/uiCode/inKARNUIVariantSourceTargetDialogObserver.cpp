/*
 * Turns a choice in the source drop-down into the model's source variant and a tree shown to
 * match. AutoAttach and AutoDetach listen to the drop-down in addition to what the base class
 * observes. Update takes the selected index to the dialog's controller, which knows the variant
 * behind it, stores that variant in the model and has the controller show the tree.
 */
#include "indesign/uiCode/inKARNUIVariantSourceTargetDialogObserver.h"

#include "generic/dtpLogFrontEnds.h"
#include "generic/ui/dtpVariantHierarchyModel.h"
#include "host/core/InterfacePtr.h"
#include "host/session/ISubject.h"
#include "host/ui/IControlView.h"
#include "host/ui/CDialogController.h"
#include "host/ui/IDialog.h"
#include "host/ui/UIIDs.h"
#include "indesign/uiCode/inKARNControlWidgets.h"
#include "indesign/uiCode/inKARNPanelControlDataAdaptor.h"
#include "indesign/uiCode/inKARNUIVariantIDs.h"
#include "indesign/uiCode/inKARNUIVariantSourceTargetDialogController.h"

void inKARNUIVariantSourceTargetDialogObserver::AutoAttach() {
    const ObserverIPanelControlDataAdaptor dialog(this);
    inKARNDropDownListWidget sources(kinKARNUIVariantSourceWidgetID);
    sources.activate(dialog);
    // Attached for the string list protocol, not the wrapper's default interest, because a new
    // selection is the change wanted here.
    sources.attachObserver(dialog, IID_ISTRINGLISTCONTROLDATA);
    CDialogObserver::AutoAttach();
}

void inKARNUIVariantSourceTargetDialogObserver::AutoDetach() {
    const ObserverIPanelControlDataAdaptor dialog(this);
    inKARNDropDownListWidget sources(kinKARNUIVariantSourceWidgetID);
    // This is a new wrapper, not the one from AutoAttach, so it must find the control before it
    // can detach from it.
    sources.activate(dialog);
    // The interest is named again because this wrapper has no record of the one attached; it must
    // be the same as in AutoAttach.
    sources.detachObserver(dialog, IID_ISTRINGLISTCONTROLDATA);
    CDialogObserver::AutoDetach();
}

void inKARNUIVariantSourceTargetDialogObserver::Update(ClassID change, ISubject* subject, PMIID protocol,
                                                       void* changedBy) {
    InterfacePtr<IControlView> view(subject, IID_ICONTROLVIEW);
    // Changes of other widgets, and subjects that are no control views, belong to the base class
    // alone.
    if (!view || view->GetWidgetID() != kinKARNUIVariantSourceWidgetID) {
        CDialogObserver::Update(change, subject, protocol, changedBy);
        return;
    }
    const ObserverIPanelControlDataAdaptor dialog(this);
    inKARNDropDownListWidget sources(kinKARNUIVariantSourceWidgetID);
    sources.activate(dialog);
    const int index = sources.getSelection();
    // A negative index means nothing is selected: the source and the tree stay as they are, and
    // the base class still hears of the change.
    if (index >= 0) {
        InterfacePtr<IDialogController> any(this, IID_IDIALOGCONTROLLER);
        // getSourceVariant belongs to this controller class and not to the general interface,
        // hence the cast.
        auto* own = dynamic_cast<inKARNUIVariantSourceTargetDialogController*>(any.get());
        if (!own) {
            dtpAssert::method(__FILE__, __LINE__, __func__, "dialogController");
            return;
        }
        // The entry's own variant: the drop-down lists only the mounted variants the tree
        // shows, so its index is no index into any other list of mounted variants.
        const dtpPagePlan::Variant* source = own->getSourceVariant(index);
        if (!source) {
            dtpAssert::method(__FILE__, __LINE__, __func__, "sourceVariant");
            return;
        }
        // The model learns the source before the tree is shown, since the rows are taken from the
        // model.
        dtpVariantHierarchyModel::setSelectedSourceVariant(*source);
        InterfacePtr<IDialog> self(this, IID_IDIALOG);
        if (!self) {
            dtpAssert::method(__FILE__, __LINE__, __func__, "widgetParent");
            return;
        }
        inKARNUIVariantSourceTargetDialogController::showTreeForSource(self->GetDialogView(), *source);
    }
    CDialogObserver::Update(change, subject, protocol, changedBy);
}
