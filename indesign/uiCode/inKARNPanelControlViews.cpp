/*
 * Sets least sizes for the panels and moves their child widgets when a panel is resized. Each
 * Resize lets ControlView take the new size first, then finds the children through a panel adaptor
 * built on the view itself. A child that cannot be found ends the layout early, with the panel
 * already resized.
 */
#include "indesign/uiCode/inKARNPanelControlViews.h"

#include "indesign/uiCode/inKARNControlWidgets.h"
#include "indesign/uiCode/inKARNDiagnosticPanelIDs.h"
#include "indesign/uiCode/inKARNImageSearchIDs.h"
#include "indesign/uiCode/inKARNPanelControlDataAdaptor.h"

namespace {
// Width and height are raised separately: 300 x 150 against a least 207 x 200 gives 300 x 200. A
// side short by less than 1e-8 passes unchanged.
PMPoint atLeast(const PMPoint& size, double width, double height) {
    return PMPoint(size.X() < width - 1e-8 ? width : size.X(), size.Y() < height - 1e-8 ? height : size.Y());
}
}  // namespace

PMPoint inKARNTaskPanelControlView::ConstrainDimensions(const PMPoint& size) const { return atLeast(size, 207, 200); }

PMPoint inKARNImageSearchPanelControlView::ConstrainDimensions(const PMPoint& size) const {
    return atLeast(size, 207, 230);
}

void inKARNImageSearchPanelControlView::Resize(const PMPoint& size, bool invalidate) {
    // Taken before the base call, while the frame still has the old width. Going from 207 to 250
    // gives 43, and narrowing gives a negative number.
    const double grown = size.X() - GetFrame().Width();
    ControlView::Resize(size, invalidate);
    const IControlViewIPanelControlDataAdaptor adaptor(this);
    inKARNWidget grid(kinKARNImageSearchGridWidgetID);
    inKARNWidget scroll(kinKARNImageSearchScrollBarWidgetID);
    grid.activate(adaptor);
    scroll.activate(adaptor);
    // Both widgets move or neither does, so the grid and its bar keep their distance.
    if (!grid.getControlView() || !scroll.getControlView()) return;
    const PMRect frame = grid.getControlView()->GetFrame();
    grid.getControlView()->SetFrame(PMRect(frame.Left(), frame.Top(), frame.Right() + grown, frame.Bottom()));
    const PMRect bar = scroll.getControlView()->GetFrame();
    scroll.getControlView()->SetFrame(PMRect(bar.Left() + grown, bar.Top(), bar.Right() + grown, bar.Bottom()));
}

PMPoint inKARNUIDiagnosticPanelControlView::ConstrainDimensions(const PMPoint& size) const {
    return atLeast(size, 207, 50);
}

void inKARNUIDiagnosticPanelControlView::Resize(const PMPoint& size, bool invalidate) {
    ControlView::Resize(size, invalidate);
    const IControlViewIPanelControlDataAdaptor adaptor(this);
    inKARNButtonWidget continueButton(kinKARNDiagnosticContinueWidgetID);
    continueButton.activate(adaptor);
    inKARNWidget area(kinKARNDiagnosticSizedAreaWidgetID);
    area.activate(adaptor);
    if (!area.getControlView()) return;
    // The button's height is left free below: a 300 x 400 panel with a button 20 high gives an
    // area of 300 x 380.
    area.getControlView()->Resize(PMPoint(size.X(), size.Y() - continueButton.getHeight()), invalidate);
}
