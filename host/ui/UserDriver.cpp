#include "host/ui/UserDriver.h"

#include "host/cmd/CmdUtils.h"
#include "host/core/InterfacePtr.h"
#include "host/ui/IControlData.h"
#include "host/ui/IControlView.h"
#include "host/ui/IDialog.h"
#include "host/ui/UIState.h"

namespace {
// The widget, when a person could reach it.
IControlView* QueryReachable(IControlView* root, WidgetID id) {
    if (!root) return nullptr;
    InterfacePtr<IControlView> widget(root->GetWidgetID() == id ? (root->AddRef(), root) : root->FindWidget(id, 9999));
    if (!widget || !widget->IsShown() || !widget->IsEnabled()) return nullptr;
    for (IControlView* up = widget->GetParentView(); up; up = up->GetParentView())
        if (!up->IsEnabled()) return nullptr;
    return widget.forget();
}

bool Focus(IDialog& dialog, bool acted, WidgetID id) {
    if (acted && dialog.IsOpen()) dialog.SetFocus(id);
    return acted;
}
}  // namespace

namespace UserDriver {
bool Click(IControlView* root, WidgetID id) {
    InterfacePtr<IControlView> widget(QueryReachable(root, id));
    if (!widget) return false;
    if (InterfacePtr<IBooleanControlData> button(widget, IID_IBOOLEANCONTROLDATA); button) {
        button->Select(true);
        button->Deselect(false);
    } else if (InterfacePtr<ITriStateControlData> box(widget, IID_ITRISTATECONTROLDATA); box) {
        box->SetState(box->IsSelected() ? ITriStateControlData::kUnselected : ITriStateControlData::kSelected, true);
    }
    return true;
}

bool Click(IDialog& dialog, WidgetID id) {
    InterfacePtr<IDialog> alive(&dialog, IID_IDIALOG);
    if (!dialog.IsOpen()) return false;
    dialog.SetFocus(id);
    return Click(dialog.GetDialogView(), id);
}

bool SetText(IControlView* root, WidgetID id, const PMString& text) {
    InterfacePtr<IControlView> widget(QueryReachable(root, id));
    if (!widget || (widget->GetKind() != "textedit" && widget->GetKind() != "passwordedit")) return false;
    InterfacePtr<ITextControlData> data(widget, IID_ITEXTCONTROLDATA);
    if (!data) return false;
    data->SetString(text, true);
    return true;
}

bool SetText(IDialog& dialog, WidgetID id, const PMString& text) {
    InterfacePtr<IDialog> alive(&dialog, IID_IDIALOG);
    return dialog.IsOpen() && Focus(dialog, SetText(dialog.GetDialogView(), id, text), id);
}

bool SetCheckBox(IControlView* root, WidgetID id, bool selected) {
    InterfacePtr<IControlView> widget(QueryReachable(root, id));
    InterfacePtr<ITriStateControlData> box(widget, IID_ITRISTATECONTROLDATA);
    if (!box) return false;
    box->SetState(selected ? ITriStateControlData::kSelected : ITriStateControlData::kUnselected, true);
    return true;
}

bool SetCheckBox(IDialog& dialog, WidgetID id, bool selected) {
    InterfacePtr<IDialog> alive(&dialog, IID_IDIALOG);
    return dialog.IsOpen() && Focus(dialog, SetCheckBox(dialog.GetDialogView(), id, selected), id);
}

bool ChooseDropDownEntry(IControlView* root, WidgetID id, const PMString& entry) {
    InterfacePtr<IControlView> widget(QueryReachable(root, id));
    InterfacePtr<IStringListControlData> list(widget, IID_ISTRINGLISTCONTROLDATA);
    InterfacePtr<IDropDownListController> controller(widget, IID_IDROPDOWNLISTCONTROLLER);
    if (!list || !controller) return false;
    const int32_t index = list->GetIndex(entry);
    if (index < 0) return false;
    controller->Select(index, true);
    return true;
}

bool ChooseDropDownEntry(IDialog& dialog, WidgetID id, const PMString& entry) {
    InterfacePtr<IDialog> alive(&dialog, IID_IDIALOG);
    return dialog.IsOpen() && Focus(dialog, ChooseDropDownEntry(dialog.GetDialogView(), id, entry), id);
}

bool PressKey(IDialog& dialog, Key key) {
    return Click(dialog, key == Key::kEnter ? kOKButtonWidgetID : kCancelButtonWidgetID);
}

void RunIdleTasks() {
    if (UIState* state = UIState::Current()) state->RunIdleTasks();
}

void RunScheduledCommands() { CmdUtils::ProcessScheduledCmds(); }
}  // namespace UserDriver
