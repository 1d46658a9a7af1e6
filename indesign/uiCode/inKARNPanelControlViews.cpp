#include "indesign/uiCode/inKARNPanelControlViews.h"

#include "indesign/uiCode/inKARNControlWidgets.h"
#include "indesign/uiCode/inKARNDiagnosticPanelIDs.h"
#include "indesign/uiCode/inKARNPanelControlDataAdaptor.h"

namespace {
PMPoint atLeast(const PMPoint& size, double width, double height) {
    return PMPoint(size.X() < width - 1e-8 ? width : size.X(), size.Y() < height - 1e-8 ? height : size.Y());
}
}  // namespace

PMPoint inKARNTaskPanelControlView::ConstrainDimensions(const PMPoint& size) const { return atLeast(size, 207, 200); }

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
    area.getControlView()->Resize(PMPoint(size.X(), size.Y() - continueButton.getHeight()), invalidate);
}
