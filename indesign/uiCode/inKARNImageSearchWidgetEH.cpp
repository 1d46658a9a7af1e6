/*
 * Turns mouse events into calls on the grid's data, which finds the item from the places recorded
 * at the last drawing. Both handlers convert the event to the grid's coordinates, ask for the item
 * there, act on it and then hand the event to the base class. Without the data interface they
 * return false and the base class does not see the event.
 */
#include "indesign/uiCode/inKARNImageSearchWidgetEH.h"

#include "generic/dtpLogFrontEnds.h"
#include "generic/ui/dtpImageSearchModel.h"
#include "host/core/InterfacePtr.h"
#include "host/ui/IControlView.h"
#include "host/ui/UIState.h"
#include "indesign/uiCode/IinKARNImageSearchWidgetData.h"
#include "indesign/uiCode/dtpUIDBInterface.h"

PMPoint inKARNImageSearchWidgetEH::getClickPoint(IControlView* widget, const char* operation) const {
    // InterfacePtr releases what it holds, but the widget is only lent by the caller, so a
    // reference is added first.
    InterfacePtr<IControlView> view(widget ? (widget->AddRef(), widget) : nullptr);
    UIState* state = UIState::Current();
    if (!view || !state) {
        dtpAssert::method(__FILE__, __LINE__, operation, "myView");
        return PMPoint();
    }
    // An event at (250, 140) over a grid whose frame starts at (200, 100) gives (50, 40).
    return state->GetEventLocation() - view->GetFrameInRoot().LeftTop();
}

bool inKARNImageSearchWidgetEH::LButtonDn(IControlView* widget) {
    InterfacePtr<IinKARNImageSearchWidgetData> data(this, IID_IINKARNIMAGESEARCHWIDGETDATA);
    if (!data) {
        dtpAssert::method(__FILE__, __LINE__, __func__, "data");
        return false;
    }
    // A click on the item already chosen (a double click's first) chooses nothing new, and
    // reads nothing again.
    const int32_t index = data->itemAt(getClickPoint(widget, __func__));
    // -1 is passed on even when nothing is selected; it is how a click beside the items clears the
    // selection.
    if (index == -1 || index != data->getSelection()) data->selectItem(index);
    return inKARNUIDelegateEH::LButtonDn(widget);
}

bool inKARNImageSearchWidgetEH::ButtonDblClk(IControlView* widget) {
    InterfacePtr<IinKARNImageSearchWidgetData> data(this, IID_IINKARNIMAGESEARCHWIDGETDATA);
    if (!data || !widget) {
        dtpAssert::method(__FILE__, __LINE__, __func__, !data ? "data" : "cv");
        return false;
    }
    const int32_t index = data->itemAt(getClickPoint(widget, __func__));
    if (index != -1) {
        // A browse is one action: what failed in it is told once, in words.
        dtpUIDBInterface::FailureScope failures(nullptr);
        // The detail is a copy, so it stays whole while showClassification replaces the items it
        // came from.
        const dtpObjectDetail item = data->getObject(index);
        if (dtpUIDBInterface::getObjectTypeKind(item.object) == dtpImageSearchModel::kClassificationKind)
            data->showClassification(item);
    }
    return inKARNUIDelegateEH::ButtonDblClk(widget);
}
