#pragma once

// The invalid transformations dialog's observer: the all box ticks or clears every row.

#include "host/ui/CDialogObserver.h"
#include "indesign/uiCode/inKARNControlWidgets.h"
#include "indesign/uiCode/inKARNTreeViewWidget.h"

class inKARNUIITDialogObserver : public CDialogObserver {
public:
    explicit inKARNUIITDialogObserver(HostObject& owner);
    ~inKARNUIITDialogObserver() override = default;

    void AutoAttach() override;
    void AutoDetach() override;
    void Update(ClassID change, ISubject* subject, PMIID protocol, void* changedBy) override;

private:
    inKARNCheckBoxWidget fAll;
    inKARNTreeViewWidget fList;
};
