/*
 * Takes a dialog through its run and reports it to the toolkit state. Open fills the fields,
 * attaches the observer and hands the dialog to the state to be played; confirming, cancelling and
 * closing all end in Finish, except that a failed validation leaves the dialog open. The
 * controller and observer sit on the same object and may end the run from inside a call, which is
 * why fOpen is tested repeatedly.
 */
#include "host/ui/Dialog.h"

#include "host/ui/CDialogController.h"
#include "host/ui/CDialogObserver.h"
#include "host/ui/ControlView.h"
#include "host/ui/IActiveContext.h"
#include "host/ui/TreeView.h"

#include <utility>

namespace {
// The returned pointer counts no reference of its own and is good only while the caller's holder
// lives.
IAttachingObserver* AttachingObserverOf(const IPMUnknown* dialog, InterfacePtr<IObserver>& holder) {
    holder = InterfacePtr<IObserver>(dialog, IID_IOBSERVER);
    return dynamic_cast<IAttachingObserver*>(holder.get());
}

void DetachTreeRows(IControlView* view) {
    if (!view) return;
    if (InterfacePtr<ITreeViewMgr> rows(view, IID_ITREEVIEWMGR); rows) TreeViewMgr::DetachRowObservers(view);
    for (int32_t i = 0; i < view->ChildCount(); ++i) DetachTreeRows(view->GetChild(i));
}
}  // namespace

Dialog::~Dialog() {
    if (auto* root = dynamic_cast<ControlView*>(fView.get())) root->SetWindow(nullptr);
}

void Dialog::SetView(UIState* state, int32_t resourceID, InterfacePtr<IControlView> view) {
    // The old view may be held elsewhere and outlive this link, so its bare pointer to the
    // dialog's object is cleared before the view is replaced.
    if (auto* root = dynamic_cast<ControlView*>(fView.get())) root->SetWindow(nullptr);
    fState = state;
    fResourceID = resourceID;
    fView = std::move(view);
    if (auto* root = dynamic_cast<ControlView*>(fView.get())) root->SetWindow(GetHostObject());
}

IControlView* Dialog::FindWidget(WidgetID id) const {
    if (!fView) return nullptr;
    // Without the validity test, a search for an invalid ID would match a root that has no valid
    // ID either.
    if (fView->GetWidgetID() == id && id.IsValid()) {
        fView->AddRef();
        return fView.get();
    }
    return fView->FindWidget(id, 9999);
}

void Dialog::Open(bool waiting) {
    UIState* state = fState;
    if (fOpen || !state) return;
    // The dialog lives at least as long as its run, whoever lets go of it meanwhile.
    InterfacePtr<IDialog> self(this, IID_IDIALOG);
    fOpen = true;
    fModal = waiting;
    fFocus = kInvalidWidgetID;
    // The record index is set before the controller is called, because a controller that closes
    // the dialog while filling its fields reaches Finish, which passes fRecord on.
    fRecord = state->DialogOpened(this, waiting);
    if (InterfacePtr<IDialogController> controller(this, IID_IDIALOGCONTROLLER); controller)
        controller->InitializeDialogFields(GetActiveContext());
    InterfacePtr<IObserver> holder;
    if (IAttachingObserver* observer = AttachingObserverOf(this, holder)) observer->AutoAttach();
    if (fOpen) state->PlayDialog(this, fRecord);
}

void Dialog::ConfirmDialog() {
    if (!fOpen) return;
    InterfacePtr<IDialog> self(this, IID_IDIALOG);
    InterfacePtr<IDialogController> controller(this, IID_IDIALOGCONTROLLER);
    if (controller) {
        const WidgetID invalid = controller->ValidateDialogFields(GetActiveContext());
        // kDefaultWidgetId lets the confirmation go on; another ID names the widget that failed,
        // which gets the focus, and the dialog stays open for another try.
        if (invalid != kDefaultWidgetId) {
            fFocus = invalid;
            if (fState) {
                DialogRecord& record = fState->GetRecord(fRecord);
                ++record.failedValidations;
                record.lastFocus = invalid;
            }
            return;
        }
        // Validation may have closed the dialog itself.
        if (!fOpen) return;
        controller->ApplyDialogFields(GetActiveContext(), kOKButtonWidgetID);
    }
    // If applying the fields has already closed the dialog, Finish returns at its first test and
    // the earlier outcome stands.
    Finish(DialogRecord::Outcome::kConfirmed);
}

void Dialog::CancelDialog() {
    if (!fOpen) return;
    InterfacePtr<IDialog> self(this, IID_IDIALOG);
    if (InterfacePtr<IDialogController> controller(this, IID_IDIALOGCONTROLLER); controller) controller->UserCancelled();
    Finish(DialogRecord::Outcome::kCancelled);
}

void Dialog::CloseDialog() {
    if (!fOpen) return;
    InterfacePtr<IDialog> self(this, IID_IDIALOG);
    Finish(DialogRecord::Outcome::kClosed);
}

void Dialog::Finish(DialogRecord::Outcome outcome) {
    if (!fOpen) return;
    // Cleared before the calls below, so that a controller or observer that closes the dialog
    // again from inside them returns at once and does not finish it twice.
    fOpen = false;
    if (InterfacePtr<IDialogController> controller(this, IID_IDIALOGCONTROLLER); controller)
        controller->ClosingDialog(GetActiveContext());
    InterfacePtr<IObserver> holder;
    if (IAttachingObserver* observer = AttachingObserverOf(this, holder)) observer->AutoDetach();
    // Tree rows' observers attached themselves when their rows were shown.
    DetachTreeRows(fView);
    // The state is told last, after the controller and observers are done; the self pointer in the
    // calling method keeps the dialog alive if the state lets go of it here.
    if (fState) fState->DialogClosed(this, fRecord, outcome);
}
