#include "indesign/uiCode/inKARNUITaskDetailDialogControlView.h"

#include "host/core/InterfacePtr.h"
#include "host/ui/UIIDs.h"
#include "indesign/uiCode/inKARNPanelControlDataAdaptor.h"
#include "indesign/uiCode/inKARNUITaskDetailDialogController.h"
#include "indesign/uiCode/inKARNUITaskDetailIDs.h"

namespace {
// A widget of the dialog, not referenced: the dialog holds it.
IControlView* widget(const IControlView* dialog, WidgetID id) {
    InterfacePtr<IControlView> found(dialog->FindWidget(id, 9999));
    return found.get();
}

void shift(IControlView* view, PMReal dx, PMReal dy) {
    if (!view) return;
    const PMRect frame = view->GetFrame();
    view->SetFrame(PMRect(frame.Left() + dx, frame.Top() + dy, frame.Right() + dx, frame.Bottom() + dy));
}

// Below this the two columns have no room for a value.
constexpr PMReal kMinimumWidth = 480;
constexpr PMReal kMinimumHeight = 440;
// The room between the widgets and the dialog's right and bottom edges.
constexpr PMReal kMargin = 10;
}  // namespace

PMPoint inKARNUITaskDetailDialogControlView::ConstrainDimensions(const PMPoint& size) const {
    return PMPoint(size.x < kMinimumWidth ? kMinimumWidth : size.x, size.y < kMinimumHeight ? kMinimumHeight : size.y);
}

void inKARNUITaskDetailDialogControlView::Resize(const PMPoint& size, bool invalidate) {
    ControlView::Resize(size, invalidate);
    // This host has no frame bindings: the buttons and the check boxes keep to the bottom, the
    // buttons also to the right, and the structure tree takes the width and height they leave.
    IControlView* okButton = widget(this, kOKButtonWidgetID);
    IControlView* tree = widget(this, kinKARNUITDStructureTreeWidgetID);
    if (!okButton || !tree) return;
    const PMRect ok = okButton->GetFrame();
    const PMReal dx = size.x - kMargin - ok.Right();
    const PMReal dy = size.y - kMargin - ok.Bottom();
    shift(okButton, dx, dy);
    shift(widget(this, kCancelButtonWidgetID), dx, dy);
    shift(widget(this, kinKARNUITDFirstCheckBoxWidgetID), 0, dy);
    shift(widget(this, kinKARNUITDSecondCheckBoxWidgetID), 0, dy);
    const PMRect frame = tree->GetFrame();
    tree->SetFrame(PMRect(frame.Left(), frame.Top(), size.x - kMargin, frame.Bottom() + dy));

    const IControlViewIPanelControlDataAdaptor dialog(this);
    if (tree->IsVisible())
        inKARNUITaskDetailDialogController::layOutTwoColumns(dialog, false);
    else
        inKARNUITaskDetailDialogController::layOutOneColumn(dialog);
}
