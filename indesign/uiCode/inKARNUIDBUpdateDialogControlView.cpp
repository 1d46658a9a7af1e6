#include "indesign/uiCode/inKARNUIDBUpdateDialogControlView.h"

#include "host/core/InterfacePtr.h"
#include "indesign/uiCode/inKARNUIDBUpdateDialogController.h"
#include "indesign/uiCode/inKARNUIDBUpdateIDs.h"

namespace {
// A widget of the dialog, not referenced: the dialog holds it.
IControlView* widget(const IControlView* dialog, WidgetID id) {
    InterfacePtr<IControlView> found(dialog->FindWidget(id, 9999));
    return found.get();
}

// Below this the trees would have no room for a row.
constexpr PMReal kMinimumWidth = 420;
constexpr PMReal kMinimumHeight = 260;
}  // namespace

PMPoint inKARNUIDBUpdateDialogControlView::ConstrainDimensions(const PMPoint& size) const {
    return PMPoint(size.x < kMinimumWidth ? kMinimumWidth : size.x, size.y < kMinimumHeight ? kMinimumHeight : size.y);
}

void inKARNUIDBUpdateDialogControlView::Resize(const PMPoint& size, bool invalidate) {
    ControlView::Resize(size, invalidate);
    // This host has no frame bindings: the strip keeps to the bottom edge and the trees to
    // the right edge, as the dialog's resource places them.
    if (IControlView* strip = widget(this, kinKARNUIDBUpdateBottomStripWidgetID)) {
        const PMRect frame = strip->GetFrame();
        const PMRect moved(frame.Left(), size.y - frame.Height(), size.x - frame.Left(), size.y);
        strip->SetFrame(moved);
        // OK and Cancel keep to the strip's right edge.
        const PMReal shift = moved.Width() - frame.Width();
        for (const WidgetID button : {kOKButtonWidgetID, kCancelButtonWidgetID}) {
            if (IControlView* view = widget(strip, button)) {
                const PMRect place = view->GetFrame();
                view->SetFrame(PMRect(place.Left() + shift, place.Top(), place.Right() + shift, place.Bottom()));
            }
        }
    }
    for (const WidgetID id : {kinKARNUIDBUpdateTreeWidgetID, kinKARNUIObjectListDBUpdateTreeWidgetID}) {
        if (IControlView* tree = widget(this, id)) {
            const PMRect frame = tree->GetFrame();
            tree->SetFrame(PMRect(frame.Left(), frame.Top(), size.x - frame.Left(), frame.Bottom()));
        }
    }
    inKARNUIDBUpdateLayOutTrees(this);
}
