/*
 * Wraps one control of a panel, found by its widget ID, so that callers can show, enable, observe
 * and move it without handling host interfaces. activate looks the control up and the other
 * methods work on the pointer it stores. Before that, or after deactivate, the state changes do
 * nothing and the queries give false or zero. Attaching an observer activates the wrapper by
 * itself, and detaching one normally deactivates it.
 */
#include "indesign/uiCode/inKARNWidget.h"

#include "generic/dtpLogFrontEnds.h"
#include "host/core/InterfacePtr.h"
#include "host/session/IObserver.h"
#include "host/session/ISubject.h"
#include "host/session/SessionIDs.h"
#include "host/ui/IControlView.h"
#include "host/ui/IPanelControlData.h"
#include "indesign/uiCode/inKARNPanelControlDataAdaptor.h"

#include <cmath>

namespace {
constexpr PMIID kDefaultWidgetInterest{0x101};
// Edges closer than this count as equal: a left edge of 10 is not moved to 10.000000001.
constexpr double kSameEdge = 1e-8;
}  // namespace

PMIID inKARNWidget::defaultInterest() const { return kDefaultWidgetInterest; }

void inKARNWidget::activate(const inKARNPanelControlDataAdaptor& adaptor) {
    // Without a panel the wrapper keeps the control it had, if any. With a panel that lacks the
    // widget, the control becomes null and the assertion reports it.
    IPanelControlData* panel = adaptor.getPanelControlData();
    if (!panel)
        return;
    // The panel holds its widgets as long as it lives; the wrapper keeps no count.
    InterfacePtr<IControlView> found(panel->FindWidget(fWidgetID, 9999));
    // A plain pointer, so the wrapper must not be used after the panel is gone unless it is
    // activated again.
    fControlView = found.get();
    if (!fControlView)
        dtpAssert::method(__FILE__, __LINE__, __func__, "fControlView");
}

void inKARNWidget::deactivate() { fControlView = nullptr; }

void inKARNWidget::attachObserver(const ObserverIPanelControlDataAdaptor& adaptor) {
    attachObserver(adaptor, defaultInterest());
}

void inKARNWidget::attachObserver(const ObserverIPanelControlDataAdaptor& adaptor, PMIID interest) {
    activate(adaptor);
    if (!adaptor.isValid())
        return;
    InterfacePtr<ISubject> subject(fControlView, IID_ISUBJECT);
    if (!subject) {
        dtpAssert::method(__FILE__, __LINE__, __func__, "subject");
        return;
    }
    subject->AttachObserver(adaptor.getObserver(), interest, IID_IOBSERVER);
    // Remembered only after a successful attachment, so that detachObserver without an interest
    // can undo exactly this one.
    fAttachedInterest = interest;
}

void inKARNWidget::detachObserver(const ObserverIPanelControlDataAdaptor& adaptor) {
    detachObserver(adaptor, fAttachedInterest);
}

void inKARNWidget::detachObserver(const ObserverIPanelControlDataAdaptor& adaptor, PMIID interest) {
    // Detaching does not look the control up: a wrapper that was not activated skips the host call
    // and is only reset.
    if (adaptor.isValid() && fControlView) {
        InterfacePtr<ISubject> subject(fControlView, IID_ISUBJECT);
        if (!subject) {
            dtpAssert::method(__FILE__, __LINE__, __func__, "subject");
            return;
        }
        subject->DetachObserver(adaptor.getObserver(), interest, IID_IOBSERVER);
    }
    deactivate();
    fAttachedInterest = kInvalidInterfaceID;
}

void inKARNWidget::show() {
    if (fControlView)
        fControlView->Show(true);
}

void inKARNWidget::hide() {
    if (fControlView)
        fControlView->Show(false);
}

void inKARNWidget::setVisible(bool visible) { visible ? show() : hide(); }

void inKARNWidget::enable() {
    if (fControlView)
        fControlView->Enable(true);
}

void inKARNWidget::disable() {
    if (fControlView)
        fControlView->Enable(false);
}

// Goes through enable and disable, so it too does nothing without a control.
void inKARNWidget::setEnable(bool enabled) { enabled ? enable() : disable(); }

bool inKARNWidget::isEnabled() const { return fControlView && fControlView->IsEnabled(); }

bool inKARNWidget::isVisible() const { return fControlView && fControlView->IsVisible(); }

void inKARNWidget::invalidate() {
    // The stand-in host draws a control whenever a picture is made: nothing to mark.
}

double inKARNWidget::getLeft() const { return fControlView ? fControlView->GetFrame().Left() : 0.0; }
double inKARNWidget::getTop() const { return fControlView ? fControlView->GetFrame().Top() : 0.0; }
double inKARNWidget::getRight() const { return fControlView ? fControlView->GetFrame().Right() : 0.0; }
double inKARNWidget::getBottom() const { return fControlView ? fControlView->GetFrame().Bottom() : 0.0; }
// With top 20 and bottom 50 this is 30; without a control both edges are 0 and so is the height.
double inKARNWidget::getHeight() const { return getBottom() - getTop(); }

// Moves one edge only, so the width changes: with edges 10 and 50, a left of 15 leaves 35 of the
// 40. shiftLeftTo moves the whole control instead. setRight and setBottom likewise leave the
// opposite edge in place.
void inKARNWidget::setLeft(double left) {
    if (!fControlView)
        return;
    PMRect frame = fControlView->GetFrame();
    frame.Left(left);
    fControlView->SetFrame(frame);
}

void inKARNWidget::setRight(double right) {
    if (!fControlView)
        return;
    PMRect frame = fControlView->GetFrame();
    frame.Right(right);
    fControlView->SetFrame(frame);
}

void inKARNWidget::setBottom(double bottom) {
    if (!fControlView)
        return;
    PMRect frame = fControlView->GetFrame();
    frame.Bottom(bottom);
    fControlView->SetFrame(frame);
}

void inKARNWidget::shiftLeftTo(double x) {
    // A control already in place is left alone, which spares it the hiding and showing in shiftTo.
    if (!fControlView || std::fabs(fControlView->GetFrame().Left() - x) <= kSameEdge)
        return;
    shiftTo(x, fControlView->GetFrame().Top());
}

void inKARNWidget::shiftTopTo(double y) {
    if (!fControlView || std::fabs(fControlView->GetFrame().Top() - y) <= kSameEdge)
        return;
    shiftTo(fControlView->GetFrame().Left(), y);
}

void inKARNWidget::shiftTo(double left, double top) {
    // Uses the control without a check; shiftLeftTo and shiftTopTo have made sure that there is
    // one.
    const PMRect frame = fControlView->GetFrame();
    const bool visible = fControlView->IsVisible();
    // Hidden while it moves, so that it never shows half-way.
    if (visible)
        fControlView->Show(false);
    // Width and height are carried over: a frame from (10, 20) to (50, 40) shifted to left 15 and
    // top 20 ends at (55, 40).
    fControlView->SetFrame(PMRect(left, top, left + frame.Width(), top + frame.Height()));
    // Shown again only if it was visible before, so moving a hidden control does not reveal it.
    if (visible)
        fControlView->Show(true);
}
