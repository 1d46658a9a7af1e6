/*
 * Limits how small the structure panel may get and lays out its parts again after each resize.
 * Resize sets the base view's size first, then the tree area and bottom strip, then the widgets
 * inside them, all from the new size. The panel holds no state of its own: every frame is worked
 * out from the widgets' current frames, and parts whose widgets are missing are left alone.
 */
#include "indesign/uiCode/inKARNUITreeViewPanelControlView.h"

#include "host/core/InterfacePtr.h"
#include "indesign/uiCode/inKARNUIIDs.h"

#include <cmath>

namespace {
// A widget of the panel, not referenced: the panel holds it.
IControlView* widget(const IControlView* panel, WidgetID id) {
    InterfacePtr<IControlView> found(panel->FindWidget(id, 9999));
    return found.get();
}

PMRect moved(const PMRect& frame, PMReal left, PMReal top) {
    return PMRect(left, top, left + frame.Width(), top + frame.Height());
}
}  // namespace

// Raises a size that is too small and leaves a larger one as it is. Without the three widgets that
// give the height, just the width is limited.
PMPoint inKARNUITreeViewPanelControlView::ConstrainDimensions(const PMPoint& size) const {
    PMPoint allowed = size;
    // The hair's breadth below 207 keeps a width that is 207 but for rounding from being changed;
    // the height test below has the same slack.
    if (allowed.x < 206.99999999) allowed.x = 207;
    IControlView* templates = widget(this, kinKARNStructureTemplatesWidgetID);
    IControlView* previewFrame = widget(this, kinKARNStructurePreviewFrameWidgetID);
    IControlView* strip = widget(this, kinKARNStructureBottomStripWidgetID);
    if (!templates || !previewFrame || !strip) return allowed;
    // The sum is cut to whole points: a drop-down ending at 40.5, a preview 120 high and a strip
    // of 20.2 give 180.7, so the minimum is 180.
    const PMReal minimum =
        std::trunc(templates->GetFrameInRoot().Bottom() + previewFrame->GetFrame().Height() + strip->GetFrame().Height());
    if (allowed.y < minimum - 0.00000001) allowed.y = minimum;
    return allowed;
}

void inKARNUITreeViewPanelControlView::Resize(const PMPoint& size, bool invalidate) {
    ControlView::Resize(size, invalidate);
    IControlView* area = widget(this, kinKARNStructureTreeAreaWidgetID);
    IControlView* strip = widget(this, kinKARNStructureBottomStripWidgetID);
    if (!area || !strip) return;
    const PMReal width = size.x;
    const PMReal stripHeight = strip->GetFrame().Height();
    // At 300 by 500 with a strip 20 high, the area gets 480 and the strip runs from 480 to 500.
    const PMReal areaHeight = size.y - stripHeight;
    const PMRect areaFrame = area->GetFrame();
    area->SetFrame(PMRect(areaFrame.Left(), areaFrame.Top(), areaFrame.Left() + width, areaFrame.Top() + areaHeight));
    // This host has no frame bindings: the strip keeps to the bottom edge and the widgets
    // inside the two parts keep to their right edges, as the panel's resource binds them.
    strip->SetFrame(PMRect(0, size.y - stripHeight, width, size.y));
    if (IControlView* tree = widget(this, kinKARNStructureTreeWidgetID)) {
        const PMRect frame = tree->GetFrame();
        tree->SetFrame(PMRect(frame.Left(), frame.Top(), width, areaHeight));
    }
    for (WidgetID stretched :
         {kinKARNStructurePreviewFrameWidgetID, kinKARNStructurePreviewWidgetID, kinKARNStructureValueTextWidgetID}) {
        if (IControlView* view = widget(this, stretched)) {
            const PMRect frame = view->GetFrame();
            // The preview frame reaches the edge, while the two widgets inside stop 5 points
            // short: at width 300 they end at 295.
            const PMReal margin = view->GetWidgetID() == kinKARNStructurePreviewFrameWidgetID ? 0 : 5;
            view->SetFrame(PMRect(frame.Left(), frame.Top(), width - margin, frame.Bottom()));
        }
    }
    IControlView* templates = widget(this, kinKARNStructureTemplatesWidgetID);
    IControlView* label = widget(this, kinKARNStructureTemplateLabelWidgetID);
    if (templates && label) {
        const PMRect frame = templates->GetFrame();
        templates->SetFrame(PMRect(label->GetFrame().Right(), frame.Top(), width - 5, frame.Bottom()));
    }
    IControlView* caption = widget(this, kinKARNStructureCaptionWidgetID);
    IControlView* search = widget(this, kinKARNStructureSearchButtonWidgetID);
    if (caption && search) {
        const PMRect frame = moved(caption->GetFrame(), search->GetFrame().Right() + 5, caption->GetFrame().Top());
        // The right edge never falls left of the caption's start: starting at 40 in a width of 42,
        // it gets width 0 instead of a negative one.
        caption->SetFrame(PMRect(frame.Left(), frame.Top(), width - 5 > frame.Left() ? width - 5 : frame.Left(),
                                 frame.Bottom()));
    }
}
