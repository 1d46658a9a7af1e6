/*
 * Keeps the save widgets consistent while a task is being completed. Attaching binds four widgets
 * but listens to just two, the save box and the drop-down, and Update derives the state of the
 * tree, the drop-down and the close-and-delete box from what those two hold at that moment.
 * Changes of other widgets go to CDialogObserver.
 */
#include "indesign/uiCode/inKARNUITaskDetailDialogObserver.h"

#include "generic/dtpLogFrontEnds.h"
#include "generic/ui/dtpKARNTaskPanelUtils.h"
#include "host/core/InterfacePtr.h"
#include "host/session/ISubject.h"
#include "host/ui/IControlView.h"
#include "host/ui/IDialog.h"
#include "indesign/uiCode/inKARNPanelControlDataAdaptor.h"
#include "indesign/uiCode/inKARNUITaskDetailIDs.h"

namespace {

// The drop-down entry that never closes and deletes the document.
constexpr int kNoCloseAndDeleteEntry = 1;

// Accepting a task uses the same two check boxes for other purposes; without this test, clearing
// the first would also disable and clear the second there.
bool completing() { return dtpKARNTaskPanelUtils::getDetailsDialogMode() == dtpKARNTaskPanelUtils::CompleteTask; }

bool dialogHas(const IPMUnknown* observer, WidgetID id) {
    InterfacePtr<IDialog> dialog(observer, IID_IDIALOG);
    InterfacePtr<IControlView> found(dialog ? dialog->FindWidget(id) : nullptr);
    return found != nullptr;
}

}  // namespace

inKARNUITaskDetailDialogObserver::inKARNUITaskDetailDialogObserver(HostObject& owner)
    : CDialogObserver(owner),
      fSaveDocument(kinKARNUITDFirstCheckBoxWidgetID),
      fChoices(kinKARNUITDChoiceWidgetID),
      fTree(kinKARNUITDStructureTreeWidgetID),
      fCloseAndDelete(kinKARNUITDSecondCheckBoxWidgetID) {}

void inKARNUITaskDetailDialogObserver::AutoAttach() {
    // The first check box stands for the whole set: if the dialog lacks it, nothing is bound and
    // only the base class attaches.
    if (dialogHas(this, kinKARNUITDFirstCheckBoxWidgetID)) {
        const ObserverIPanelControlDataAdaptor dialog(this);
        fSaveDocument.activate(dialog);
        fChoices.activate(dialog);
        fSaveDocument.attachObserver(dialog, IID_ITRISTATECONTROLDATA);
        fChoices.attachObserver(dialog, IID_ISTRINGLISTCONTROLDATA);
        fTree.activate(dialog);
        fCloseAndDelete.activate(dialog);
    }
    CDialogObserver::AutoAttach();
}

void inKARNUITaskDetailDialogObserver::AutoDetach() {
    const ObserverIPanelControlDataAdaptor dialog(this);
    // The observers are removed while the widgets are still bound, with the protocols used in
    // AutoAttach; the binding is dropped afterwards.
    fSaveDocument.detachObserver(dialog, IID_ITRISTATECONTROLDATA);
    fChoices.detachObserver(dialog, IID_ISTRINGLISTCONTROLDATA);
    for (inKARNWidget* widget : {static_cast<inKARNWidget*>(&fSaveDocument), static_cast<inKARNWidget*>(&fChoices),
                                 static_cast<inKARNWidget*>(&fTree), static_cast<inKARNWidget*>(&fCloseAndDelete)})
        widget->deactivate();
    CDialogObserver::AutoDetach();
}

void inKARNUITaskDetailDialogObserver::Update(ClassID change, ISubject* subject, PMIID protocol, void* changedBy) {
    InterfacePtr<IControlView> view(subject, IID_ICONTROLVIEW);
    if (!view) {
        dtpAssert::method(__FILE__, __LINE__, __func__, "controlView");
        return;
    }
    const WidgetID widget = view->GetWidgetID();
    if (widget == kinKARNUITDChoiceWidgetID) {
        if (!completing()) return;
        if (fChoices.getSelection() == kNoCloseAndDeleteEntry) {
            // Cleared as well as disabled, because the controller's saveDocToDB reads the tick and
            // not whether the box is enabled.
            fCloseAndDelete.setState(false, false);
            fCloseAndDelete.disable();
        } else {
            // Only enabled again; a tick cleared earlier does not come back.
            fCloseAndDelete.enable();
        }
    } else if (widget == kinKARNUITDFirstCheckBoxWidgetID) {
        if (!completing()) return;
        const bool save = fSaveDocument.getState();
        fTree.setEnable(save);
        fChoices.setEnable(save);
        // Saving with entry 0 enables the box; no saving, or entry 1, disables and clears it.
        const bool closeAndDelete = save && fChoices.getSelection() != kNoCloseAndDeleteEntry;
        fCloseAndDelete.setEnable(closeAndDelete);
        if (!closeAndDelete) fCloseAndDelete.setState(false, false);
    } else {
        CDialogObserver::Update(change, subject, protocol, changedBy);
    }
}
