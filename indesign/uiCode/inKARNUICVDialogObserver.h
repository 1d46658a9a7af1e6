#pragma once

// The choose dialogs' observer: OK follows whether the selected tree row may be chosen, and a
// double click on a row closes the dialog as OK does.

#include "indesign/uiCode/inKARNUICloseableDialogObserver.h"

class inKARNUICVDialogObserver : public inKARNUICloseableDialogObserver {
public:
    using inKARNUICloseableDialogObserver::inKARNUICloseableDialogObserver;

    void AutoAttach() override;
    void AutoDetach() override;
    void Update(ClassID change, ISubject* subject, PMIID protocol, void* changedBy) override;
};
