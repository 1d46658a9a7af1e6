#pragma once

// The text tag options dialog (3180): wraps the text selected in a template's story in a new
// condition or repeat tag with its options, collected through text-template rows. The opener
// hands the kind as the dialog's boolean data (true: a repeat tag). The values entered stay
// for the controller's lifetime, so each opening shows the last ones.

#include "generic/dtpPlaceData.h"
#include "host/ui/CDialogController.h"
#include "host/ui/CDialogObserver.h"
#include "indesign/uiCode/inKARNUITemplatePanelObserver.h"

#include <vector>

class inKARNUITextTagOptionsDialogController : public CDialogController {
public:
    explicit inKARNUITextTagOptionsDialogController(HostObject& owner);

    void InitializeDialogFields(IActiveContext* context) override;
    void ApplyDialogFields(IActiveContext* context, WidgetID widgetID) override;

    void doAutoAttach(const ObserverIPanelControlDataAdaptor& adaptor);
    void doAutoDetach(const ObserverIPanelControlDataAdaptor& adaptor);
    // After every widget change: the shown rows store, then load and set their states anew.
    void doUpdate(ClassID change, IControlView* view);

    const dtpPlaceData& getPlaceData() const { return fPlaceData; }
    const std::vector<KARNCTemplate::WidgetRow*>& getRows() const { return fRows; }

private:
    KARNCTemplate::PlaceDataNumberEntryRow fDeleteBeforeRow;
    KARNCTemplate::PlaceDataNumberEntryRow fDeleteAfterRow;
    KARNCTemplate::FailTextRow fDefaultTextRow;
    KARNCTemplate::TextEntryRow fRepeatSeparatorRow;
    KARNCTemplate::CondCheckBoxRow fRequireAllRow;
    KARNCTemplate::ROStyleRow fFirstStyleRow;
    KARNCTemplate::ROStyleRow fOddStyleRow;
    KARNCTemplate::ROStyleRow fEvenStyleRow;
    KARNCTemplate::ROStyleRow fLastOddStyleRow;
    KARNCTemplate::ROStyleRow fLastEvenStyleRow;
    KARNCTemplate::RODataFilterRow fDataFilterRow;
    std::vector<KARNCTemplate::WidgetRow*> fRows;
    dtpPlaceData fPlaceData;
};

class inKARNUITextTagOptionsDialogObserver : public CDialogObserver {
public:
    using CDialogObserver::CDialogObserver;
    void AutoAttach() override;
    void AutoDetach() override;
    void Update(ClassID change, ISubject* subject, PMIID protocol, void* changedBy) override;

private:
    // The dialog's controller; null (asserted) when missing.
    inKARNUITextTagOptionsDialogController* controller() const;
};
