/*
 * Runs the dialog through one list of rows. Opening sets the tag type in fPlaceData, lets each row
 * decide whether it takes part, stacks those that do and fits the dialog's bottom edge. A widget
 * change stores and adapts the visible rows again; OK stores once more and passes fPlaceData with
 * the selection's text range to the logic command. The observer finds the controller by querying
 * its own object and forwards attach, detach and changes to it.
 */
#include "indesign/uiCode/inKARNUITextTagOptionsDialogController.h"

#include "generic/dtpLogFrontEnds.h"
#include "host/core/InterfacePtr.h"
#include "host/session/ISubject.h"
#include "host/doc/GenericCmdData.h"
#include "host/session/ISubject.h"
#include "host/session/Session.h"
#include "host/session/ISubject.h"
#include "host/ui/IActiveContext.h"
#include "host/ui/IControlView.h"
#include "host/ui/IDialog.h"
#include "host/ui/ISelection.h"
#include "indesign/logicCode/IinKARNLogicCmd.h"
#include "indesign/logicCode/inKARNLogicIDs.h"
#include "indesign/uiCode/IinKARNUISuite.h"
#include "indesign/uiCode/inKARNPanelControlDataAdaptor.h"
#include "indesign/uiCode/inKARNUITemplatePanelIDs.h"

#include <algorithm>

// fRows holds the addresses of this object's own row members, so a copied controller would still
// point at the rows of its source. Its order is also the order in which InitializeDialogFields
// stacks the rows from top to bottom.
inKARNUITextTagOptionsDialogController::inKARNUITextTagOptionsDialogController(HostObject& owner)
    : CDialogController(owner),
      fDeleteBeforeRow(kinKARNTPDeleteBeforeWidgetID, kinKARNTPDeleteBeforeLabelWidgetID, &dtpPlaceData::getDeleteBefore,
                       &dtpPlaceData::setDeleteBefore),
      fDeleteAfterRow(kinKARNTPDeleteAfterWidgetID, kinKARNTPDeleteAfterLabelWidgetID, &dtpPlaceData::getDeleteAfter,
                      &dtpPlaceData::setDeleteAfter),
      fDefaultTextRow(kinKARNTPDefaultTextWidgetID, kinKARNTPDefaultTextLabelWidgetID),
      fRepeatSeparatorRow(kinKARNTPSeparatorTextWidgetID, kinKARNTPSeparatorTextLabelWidgetID,
                          &dtpPlaceData::getRepeatSeparator, &dtpPlaceData::setRepeatSeparator),
      fRequireAllRow(kinKARNTPRequireAllWidgetID, &dtpPlaceData::getRequireAll, &dtpPlaceData::setRequireAll),
      fFirstStyleRow(kinKARNTPFirstStyleWidgetID, kinKARNTPFirstStyleLabelWidgetID,
                     &dtpRepeatOptionsData::getFirstLineStyle, &dtpRepeatOptionsData::setFirstLineStyle),
      fOddStyleRow(kinKARNTPOddStyleWidgetID, kinKARNTPOddStyleLabelWidgetID, &dtpRepeatOptionsData::getOddLineStyle,
                   &dtpRepeatOptionsData::setOddLineStyle),
      fEvenStyleRow(kinKARNTPEvenStyleWidgetID, kinKARNTPEvenStyleLabelWidgetID,
                    &dtpRepeatOptionsData::getEvenLineStyle, &dtpRepeatOptionsData::setEvenLineStyle),
      fLastOddStyleRow(kinKARNTPLastOddStyleWidgetID, kinKARNTPLastOddStyleLabelWidgetID,
                       &dtpRepeatOptionsData::getLastOddLineStyle, &dtpRepeatOptionsData::setLastOddLineStyle),
      fLastEvenStyleRow(kinKARNTPLastEvenStyleWidgetID, kinKARNTPLastEvenStyleLabelWidgetID,
                        &dtpRepeatOptionsData::getLastEvenLineStyle, &dtpRepeatOptionsData::setLastEvenLineStyle),
      fDataFilterRow(kinKARNTPDataFilterWidgetID, kinKARNTPDataFilterLabelWidgetID),
      fRows{&fDeleteBeforeRow, &fDeleteAfterRow, &fDefaultTextRow,  &fRepeatSeparatorRow,
            &fRequireAllRow,   &fFirstStyleRow,  &fOddStyleRow,     &fEvenStyleRow,
            &fLastOddStyleRow, &fLastEvenStyleRow, &fDataFilterRow} {}

void inKARNUITextTagOptionsDialogController::InitializeDialogFields(IActiveContext*) {
    const DialogControllerIPanelControlDataAdaptor adaptor(this);
    InterfacePtr<IDialog> dialog(this, IID_IDIALOG);
    IControlView* dialogView = dialog ? dialog->GetDialogView() : nullptr;
    InterfacePtr<IBoolData> repeat(dialogView, IID_IBOOLDATA);
    // The tag type has to be in fPlaceData before the loop, since adaptToState is given that data.
    // Without a dialog view or its boolean data the tag becomes a condition tag.
    const bool isRepeat = repeat && repeat->Get();
    fPlaceData.tagType = isRepeat ? dtpPlaceData::REPEAT_TAG : dtpPlaceData::CONDITION_TAG;

    double top = 5.0;
    int shown = 0;
    for (KARNCTemplate::WidgetRow* row : fRows) {
        row->activate(adaptor);
        // A row that declines takes no space: top stays as it is, so the next row that takes part
        // moves up into its place.
        if (!row->adaptToState(fPlaceData, nullptr, nullptr)) continue;
        double bottom = 0.0;
        bool first = true;
        for (inKARNWidget* widget : row->getWidgets()) {
            if (!widget->getControlView()) continue;
            widget->shiftTopTo(top);
            // The lowest widget sets the bottom of the row: with top at 5, widgets ending at 25
            // and 27 give 27, and the next row starts at 32.
            bottom = first ? widget->getBottom() : std::max(bottom, widget->getBottom());
            first = false;
        }
        ++shown;
        dtpTraceFlow::method(__FILE__, __LINE__, __func__, "inKARNUITextTagOptionsDialogController",
                             "Row %d, %f - %f\n", shown, top, bottom + 5.0);
        top = bottom + 5.0;
    }
    if (!dialogView) {
        dtpAssert::method(__FILE__, __LINE__, __func__, "controlView");
        return;
    }
    const PMRect frame = dialogView->GetFrame();
    // top already includes the gap of 5 after the last row: a last bottom of 27 gives top 32 and a
    // dialog bottom of 55.
    const double wanted = top + 23.0;
    // The tolerance keeps rounding differences from setting an unchanged frame again.
    if (std::abs(frame.Bottom() - wanted) >= 1e-8) {
        dialogView->SetFrame(PMRect(frame.Left(), frame.Top(), frame.Right(), wanted));
    }
}

void inKARNUITextTagOptionsDialogController::ApplyDialogFields(IActiveContext* context, WidgetID) {
    ISelectionManager* selection = context ? context->GetContextSelection() : nullptr;
    InterfacePtr<IinKARNUISuite> suite(selection, IID_IINKARNUISUITE);
    if (!suite) {
        dtpAssert::method(__FILE__, __LINE__, __func__, "inKARNUISuite");
        return;
    }
    Session* session = Session::Current();
    InterfacePtr<IinKARNLogicCmd> logic(
        static_cast<IinKARNLogicCmd*>(session ? session->QueryUtils(IID_IINKARNLOGICCMD) : nullptr));
    // Both interfaces are checked before the rows store, so a missing one leaves fPlaceData
    // unchanged and creates no tag.
    if (!logic) {
        dtpAssert::method(__FILE__, __LINE__, __func__, "logicCmd");
        return;
    }
    // Here every row is asked to store, whereas doUpdate skips rows without a visible widget. It
    // has to happen before createTag, which receives the collected values.
    for (KARNCTemplate::WidgetRow* row : fRows) row->storeValue(fPlaceData, nullptr, nullptr);
    UIDRef story;
    int64_t start = 0;
    int64_t end = 0;
    suite->getCreateTextTag(story, start, end);
    logic->createTag(story, static_cast<long>(start), static_cast<long>(end), fPlaceData.tagType, fPlaceData);
}

void inKARNUITextTagOptionsDialogController::doAutoAttach(const ObserverIPanelControlDataAdaptor& adaptor) {
    for (KARNCTemplate::WidgetRow* row : fRows) row->autoAttach(adaptor);
}

void inKARNUITextTagOptionsDialogController::doAutoDetach(const ObserverIPanelControlDataAdaptor& adaptor) {
    for (KARNCTemplate::WidgetRow* row : fRows) row->autoDetach(adaptor);
}

// Two passes, not one: the shown rows store first, so that when a row adapts, fPlaceData already
// holds the values of the rows after it too. A row without a visible widget is neither stored nor
// adapted here.
void inKARNUITextTagOptionsDialogController::doUpdate(ClassID, IControlView*) {
    for (KARNCTemplate::WidgetRow* row : fRows)
        if (row->hasVisibleWidget()) row->storeValue(fPlaceData, nullptr, nullptr);
    for (KARNCTemplate::WidgetRow* row : fRows)
        if (row->hasVisibleWidget()) row->adaptToState(fPlaceData, nullptr, nullptr);
}

inKARNUITextTagOptionsDialogController* inKARNUITextTagOptionsDialogObserver::controller() const {
    InterfacePtr<IDialogController> found(this, IID_IDIALOGCONTROLLER);
    // The cast also gives null when the object's controller is of another class.
    auto* controller = dynamic_cast<inKARNUITextTagOptionsDialogController*>(found.get());
    if (!controller) dtpAssert::method(__FILE__, __LINE__, __func__, "controller");
    return controller;
}

void inKARNUITextTagOptionsDialogObserver::AutoAttach() {
    inKARNUITextTagOptionsDialogController* found = controller();
    if (!found) return;
    const ObserverIPanelControlDataAdaptor adaptor(this);
    found->doAutoAttach(adaptor);
    CDialogObserver::AutoAttach();
}

void inKARNUITextTagOptionsDialogObserver::AutoDetach() {
    inKARNUITextTagOptionsDialogController* found = controller();
    // Unlike AutoAttach, which leaves early without a controller, this still lets the base class
    // detach.
    if (found) {
        const ObserverIPanelControlDataAdaptor adaptor(this);
        found->doAutoDetach(adaptor);
    }
    CDialogObserver::AutoDetach();
}

void inKARNUITextTagOptionsDialogObserver::Update(ClassID change, ISubject* subject, PMIID protocol,
                                                  void* changedBy) {
    InterfacePtr<IControlView> view(subject, IID_ICONTROLVIEW);
    // A subject without a control view goes straight to the base class. For a widget the rows are
    // brought up to date first, and the base class sees the change afterwards.
    if (view) {
        inKARNUITextTagOptionsDialogController* found = controller();
        if (!found) return;
        found->doUpdate(change, view);
    }
    CDialogObserver::Update(change, subject, protocol, changedBy);
}
