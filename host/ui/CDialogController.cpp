/*
 * Gives dialog controllers access to their dialog's widgets by ID. Each helper asks the
 * controller's own object for its IDialog, finds the widget there, and asks that for the data
 * interface it needs; a null at one step carries through to the last test.
 */
#include "host/ui/CDialogController.h"

#include "host/core/InterfacePtr.h"
#include "host/ui/IControlData.h"
#include "host/ui/IControlView.h"
#include "host/ui/IDialog.h"

IControlView* CDialogController::QueryDialogWidget(WidgetID id) const {
    InterfacePtr<IDialog> dialog(this, IID_IDIALOG);
    return dialog ? dialog->FindWidget(id) : nullptr;
}

PMString CDialogController::GetTextControlData(WidgetID id) const {
    // InterfacePtr takes over the reference that QueryDialogWidget returns, so the widget is
    // released on leaving.
    InterfacePtr<IControlView> widget(QueryDialogWidget(id));
    InterfacePtr<ITextControlData> text(widget, IID_ITEXTCONTROLDATA);
    return text ? text->GetString() : PMString();
}

void CDialogController::SetTextControlData(WidgetID id, const PMString& text, bool notify) {
    InterfacePtr<IControlView> widget(QueryDialogWidget(id));
    InterfacePtr<ITextControlData> data(widget, IID_ITEXTCONTROLDATA);
    if (data) data->SetString(text, notify);
}

bool CDialogController::GetTriStateControlData(WidgetID id) const {
    InterfacePtr<IControlView> widget(QueryDialogWidget(id));
    InterfacePtr<ITriStateControlData> state(widget, IID_ITRISTATECONTROLDATA);
    // False means either an unselected widget or none with this interface; the caller cannot tell
    // which.
    return state && state->IsSelected();
}

void CDialogController::SetTriStateControlData(WidgetID id, bool selected, bool notify) {
    InterfacePtr<IControlView> widget(QueryDialogWidget(id));
    InterfacePtr<ITriStateControlData> state(widget, IID_ITRISTATECONTROLDATA);
    if (state) state->SetState(selected ? ITriStateControlData::kSelected : ITriStateControlData::kUnselected, notify);
}

PMString CDialogController::GetName() const {
    InterfacePtr<IDialog> dialog(this, IID_IDIALOG);
    IControlView* view = dialog ? dialog->GetDialogView() : nullptr;
    if (!view) return PMString();
    PMString name = view->GetLabel();
    // Translates the local string, leaving the view's label as it was.
    name.Translate();
    return name;
}
