/*
 * Lays out the grid and its scroll bar around the attribute list by moving their bottom edges. The
 * gap between grid and separator is shared static state: it is measured on a call with rememberGap
 * and used by each later call that shows the list.
 */
#include "indesign/uiCode/inKARNImageSearchPaletteUtils.h"

#include "generic/dtpLogFrontEnds.h"
#include "generic/dtpProcessReset.h"
#include "host/core/InterfacePtr.h"
#include "host/ui/IControlView.h"
#include "host/ui/UIState.h"
#include "indesign/uiCode/inKARNImageSearchIDs.h"

namespace {
// Puts both statics back to their starting values, so the next display measures the gap again.
void forgetLayout() {
    inKARNImageSearchPaletteUtils::fImagesGap = 1.0;
    inKARNImageSearchPaletteUtils::firstShow = true;
}
const dtpProcessReset::Registration kResetLayout(&forgetLayout);
}  // namespace

// Finds the palette through the running interface; without one, the null panel is logged by the
// overload below.
void inKARNImageSearchPaletteUtils::showAttributes(bool show, bool rememberGap) {
    UIState* toolkit = UIState::Current();
    InterfacePtr<IControlView> panel(toolkit ? toolkit->QueryPanelByWidgetID(kinKARNImageSearchPanelWidgetID) : nullptr);
    showAttributes(panel.get(), show, rememberGap);
}

void inKARNImageSearchPaletteUtils::showAttributes(IControlView* panel, bool show, bool rememberGap) {
    if (!panel) {
        dtpAssert::method(__FILE__, __LINE__, "showAttributes", "pcd");
        return;
    }
    InterfacePtr<IControlView> grid(panel->FindWidget(kinKARNImageSearchGridWidgetID, 9999));
    InterfacePtr<IControlView> scroll(panel->FindWidget(kinKARNImageSearchScrollBarWidgetID, 9999));
    InterfacePtr<IControlView> list(panel->FindWidget(kinKARNImageSearchAttributeListWidgetID, 9999));
    InterfacePtr<IControlView> separator(panel->FindWidget(kinKARNImageSearchSeparatorWidgetID, 9999));
    // All four views are needed, so nothing is moved or hidden when one is missing.
    if (!grid || !scroll || !list || !separator) {
        dtpAssert::method(__FILE__, __LINE__, __func__,
                          !grid ? "imagesCV" : !scroll ? "scrollCV" : !list ? "attrListCV" : "attrSepCV");
        return;
    }
    // Must run before the frames change. A grid ending at 300 and a separator starting at 304 give
    // a gap of 4; showing the list later puts the bottom at 304 - 4 = 300.
    if (rememberGap) fImagesGap = separator->GetFrame().Top() - grid->GetFrame().Bottom();
    double bottom = 0;
    if (show) {
        list->Show();
        separator->Show();
        bottom = separator->GetFrame().Top() - fImagesGap;
    } else {
        list->Hide();
        separator->Hide();
        // The hidden list keeps its frame, so its bottom marks how far the grid may reach.
        bottom = list->GetFrame().Bottom();
    }
    for (IControlView* view : {grid.get(), scroll.get()}) {
        const PMRect frame = view->GetFrame();
        view->SetFrame(PMRect(frame.Left(), frame.Top(), frame.Right(), bottom));
    }
}
