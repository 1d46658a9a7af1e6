/*
 * Keeps the save dialog's widgets in step with the two that drive it, the drop-down of save kinds
 * and the structure tree. Attaching binds both to the dialog, starts observing them and brings the
 * dialog to its first state. A change then arrives in Update, which sorts it by widget ID. A tree
 * change refreshes the plan states and their list before the entry state is applied, while a
 * change of choice applies the entry state alone. The facts behind both come from the shared save
 * support instance, not from this observer.
 */
#include "indesign/uiCode/inKARNUISaveDocToDBDialogObserver.h"

#include "generic/dtpLogFrontEnds.h"
#include "host/core/InterfacePtr.h"
#include "host/session/ISubject.h"
#include "host/ui/IControlView.h"
#include "host/ui/IDialog.h"
#include "indesign/uiCode/inKARNPanelControlDataAdaptor.h"
#include "indesign/uiCode/inKARNSaveDocToDBWidgetSupport.h"
#include "indesign/uiCode/inKARNTreeViewWidget.h"
#include "indesign/uiCode/inKARNUISaveDocToDBIDs.h"

namespace {

// A widget of the dialog, not referenced: the dialog holds it.
IControlView* saveDialogWidget(const IPMUnknown* observer, WidgetID id) {
    InterfacePtr<IDialog> dialog(observer, IID_IDIALOG);
    InterfacePtr<IControlView> found(dialog ? dialog->FindWidget(id) : nullptr);
    return found.get();
}

}  // namespace

inKARNUISaveDocToDBDialogObserver::inKARNUISaveDocToDBDialogObserver(HostObject& owner)
    : CDialogObserver(owner), fChoices(kinKARNUISaveChoiceWidgetID), fTree(kinKARNUISaveTreeWidgetID) {}

// The widgets must be activated before observers are attached through them. The state is applied
// last, so the dialog is right before the user's first change.
void inKARNUISaveDocToDBDialogObserver::AutoAttach() {
    const ObserverIPanelControlDataAdaptor dialog(this);
    fChoices.activate(dialog);
    fTree.activate(dialog);
    fChoices.attachObserver(dialog, IID_ISTRINGLISTCONTROLDATA);
    fTree.attachObserver(dialog);
    CDialogObserver::AutoAttach();
    applyEntryState();
    updatePlanPageState();
}

void inKARNUISaveDocToDBDialogObserver::AutoDetach() {
    const ObserverIPanelControlDataAdaptor dialog(this);
    // Detaching mirrors AutoAttach: the drop-down needs the same protocol it was attached with,
    // and both widgets are deactivated only after their observers are off.
    fChoices.detachObserver(dialog, IID_ISTRINGLISTCONTROLDATA);
    fTree.detachObserver(dialog);
    fChoices.deactivate();
    fTree.deactivate();
    CDialogObserver::AutoDetach();
}

void inKARNUISaveDocToDBDialogObserver::Update(ClassID change, ISubject* subject, PMIID protocol, void* changedBy) {
    InterfacePtr<IControlView> view(subject, IID_ICONTROLVIEW);
    if (!view) {
        dtpAssert::method(__FILE__, __LINE__, __func__, "controlView");
        return;
    }
    const WidgetID widget = view->GetWidgetID();
    if (widget == kinKARNUISaveTreeWidgetID) {
        updatePlanPageState();
    } else if (widget == kinKARNUISaveChoiceWidgetID) {
        applyEntryState();
    } else {
        CDialogObserver::Update(change, subject, protocol, changedBy);
    }
}

void inKARNUISaveDocToDBDialogObserver::applyEntryState() {
    inKARNSaveDocToDBWidgetSupport* support = inKARNSaveDocToDBWidgetSupport::sInstance;
    // Without a support instance the widgets stay as they are.
    if (!support) return;
    bool templateSizes = false;
    bool closeAndDelete = false;
    bool planStates = false;
    support->getEntryStateFromDataChoice(templateSizes, closeAndDelete, planStates);
    canCloseAndDelete(closeAndDelete);
    applyTypeAreaOption(templateSizes, planStates);
}

void inKARNUISaveDocToDBDialogObserver::updatePlanPageState() {
    // The support refreshes its page states first, so the list is given its root again over the
    // new states and not the old ones.
    if (inKARNSaveDocToDBWidgetSupport* support = inKARNSaveDocToDBWidgetSupport::sInstance)
        support->refreshPagePlanState();
    const ObserverIPanelControlDataAdaptor dialog(this);
    inKARNTreeViewWidget list(kinKARNUISavePlanStatesWidgetID);
    list.activate(dialog);
    if (list.getControlView()) list.changeRoot(true);
    // Runs last because the answer is asked of the support after its refresh.
    applyEntryState();
}

void inKARNUISaveDocToDBDialogObserver::canCloseAndDelete(bool enable) {
    const ObserverIPanelControlDataAdaptor dialog(this);
    inKARNCheckBoxWidget box(kinKARNUISaveCloseAndDeleteWidgetID);
    box.activate(dialog);
    box.setEnable(enable);
    // A disabled box must not keep an earlier tick. Enabling it again does not bring the tick
    // back, so the user has to choose it anew.
    if (!enable) box.setState(false, false);
}

void inKARNUISaveDocToDBDialogObserver::applyTypeAreaOption(bool templateSizes, bool planStates) {
    for (const WidgetID id : {kinKARNUISaveMinWidthWidgetID, kinKARNUISaveMaxWidthWidgetID,
                              kinKARNUISaveMinHeightWidgetID, kinKARNUISaveMaxHeightWidgetID})
        if (IControlView* view = saveDialogWidget(this, id)) view->Show(templateSizes);
    for (const WidgetID id : kinKARNUISaveSizeGroupWidgetIDs)
        if (IControlView* view = saveDialogWidget(this, id)) view->Show(templateSizes);
    if (IControlView* view = saveDialogWidget(this, kinKARNUISavePlanStatesWidgetID)) view->Show(planStates);
    for (const WidgetID id : kinKARNUISavePlanGroupWidgetIDs)
        if (IControlView* view = saveDialogWidget(this, id)) view->Show(planStates);

    IControlView* tree = saveDialogWidget(this, kinKARNUISaveTreeWidgetID);
    IControlView* groupTop = saveDialogWidget(this, kinKARNUISaveSizeGroupWidgetIDs[0]);
    IControlView* groupThird = saveDialogWidget(this, kinKARNUISaveSizeGroupWidgetIDs[2]);
    IControlView* lastEdit = saveDialogWidget(this, kinKARNUISaveMaxHeightWidgetID);
    // All four frames are needed to place the tree's bottom edge, so one missing widget leaves its
    // size alone. The groups have already been shown or hidden by then.
    if (!tree || !groupTop || !groupThird || !lastEdit) {
        dtpAssert::method(__FILE__, __LINE__, __func__, "controlView");
        return;
    }
    // With a group shown the tree ends where the groups begin; else it reaches over them.
    const PMRect frame = tree->GetFrame();
    const PMReal bottom = templateSizes || planStates
                              ? groupThird->GetFrame().Top() + groupThird->GetFrame().Bottom() - groupTop->GetFrame().Top()
                              : lastEdit->GetFrame().Bottom();
    // Only the bottom edge moves. It is taken from other widgets and not from the tree's present
    // height, so switching back and forth adds up no error.
    tree->SetFrame(PMRect(frame.Left(), frame.Top(), frame.Right(), bottom));
}
