#pragma once

// The connect dialog's proxy check box shows and hides the proxy area; a user name other
// than the last one logged in clears the passwords typed for that one.

#include "host/ui/CDialogObserver.h"

class inKARNUIConnectDBDialogObserver : public CDialogObserver {
public:
    explicit inKARNUIConnectDBDialogObserver(HostObject& owner) : CDialogObserver(owner) {}
    ~inKARNUIConnectDBDialogObserver() override = default;

    void AutoAttach() override;
    void AutoDetach() override;
    void Update(ClassID change, ISubject* subject, PMIID protocol, void* changedBy) override;
};
