#pragma once

// The alert dialog's buttons: each press leaves its number (1 to 3) with the alert service.
// The first is the dialog's OK and closes it as OK does; the other two close it here.

#include "host/ui/CDialogObserver.h"

class inKARNUIAlertDialogObserver : public CDialogObserver {
public:
    explicit inKARNUIAlertDialogObserver(HostObject& owner) : CDialogObserver(owner) {}
    void AutoAttach() override;
    void AutoDetach() override;
    void Update(ClassID change, ISubject* subject, PMIID protocol, void* changedBy) override;
};
