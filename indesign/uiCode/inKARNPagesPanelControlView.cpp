/*
 * Divides the panel between its two views whenever its frame is set. SetFrame takes the layout
 * value from the application data and the top offset from the selected plan, layout turns them
 * into frames and visibility, and SetFrame applies these to the views. layout itself reads no
 * state, so it can be called on its own.
 */
#include "indesign/uiCode/inKARNPagesPanelControlView.h"

#include "generic/dtpKARNAppDataHolder.h"
#include "generic/dtpKARNUtils.h"
#include "host/core/InterfacePtr.h"
#include "indesign/uiCode/inKARNPublicationViewIDs.h"
#include "indesign/uiCode/inKARNPublicationViewUtils.h"

inKARNPagesPanelControlView::Frames inKARNPagesPanelControlView::layout(int32_t layoutValue, double width,
                                                                      double height, double top) {
    const double midX = width / 2;
    // Half of what remains below top: a height of 428 with top 28 gives 200 + 28 = 228, so both
    // halves are 200 high.
    const double midY = (height - top) / 2 + top;
    const PMRect whole(0, top, width, height);
    const PMRect upper(0, top, width, midY);
    const PMRect lower(0, midY, width, height);
    const PMRect left(0, top, midX, height);
    const PMRect right(midX, top, width, height);
    Frames frames;
    switch (layoutValue) {
    case dtpKARNAppDataHolder::PLANONLY_VALUE: frames = {true, false, whole, PMRect()}; break;
    case dtpKARNAppDataHolder::ACTUALONLY_VALUE: frames = {false, true, PMRect(), whole}; break;
    case dtpKARNAppDataHolder::PLANTOP_VALUE: frames = {true, true, upper, lower}; break;
    case dtpKARNAppDataHolder::ACTUALTOP_VALUE: frames = {true, true, lower, upper}; break;
    case dtpKARNAppDataHolder::PLANLEFT_VALUE: frames = {true, true, left, right}; break;
    case dtpKARNAppDataHolder::ACTUALLEFT_VALUE: frames = {true, true, right, left}; break;
    // A value written by a later version: both views, the plan above.
    default: frames = {true, true, upper, lower}; break;
    }
    return frames;
}

void inKARNPagesPanelControlView::SetFrame(const PMRect& frame) {
    const double top =
        dtpKARNPublicationViewUtils::getSelectionPlan().pagePlan.useMarkets
            ? kMarketTop
            : 0.0;
    InterfacePtr<IControlView> plan(FindWidget(kinKARNPlannedPageViewWidgetID, 9999));
    InterfacePtr<IControlView> preview(FindWidget(kinKARNPagePreviewWidgetID, 9999));
    // The views are arranged only as a pair; if one is missing, the other keeps its frame and
    // visibility.
    if (plan && preview) {
        // Only the frame's width and height go in, so the views' frames count from the panel's own
        // corner, not from its position in the parent.
        const Frames frames = layout(dtpKARNUtils::getKARNAppDataHolder(false).pubView, frame.Width(),
                                     frame.Height(), top);
        plan->Show(frames.planShown);
        preview->Show(frames.previewShown);
        // A hidden view keeps its former frame, as layout returns an empty rectangle for it.
        if (frames.planShown) plan->SetFrame(frames.plan);
        if (frames.previewShown) preview->SetFrame(frames.preview);
    }
    // The panel takes its own frame even when the views were not found.
    ControlView::SetFrame(frame);
}
