#pragma once

// The alert dialog (2350) of the logic plug-in's alerts: the message and up to three buttons
// whose texts the alert service holds. A button without a text is hidden.

#include "host/ui/CDialogController.h"

class inKARNUIAlertDialogController : public CDialogController {
public:
    explicit inKARNUIAlertDialogController(HostObject& owner) : CDialogController(owner) {}
    void InitializeDialogFields(IActiveContext* context) override;
};
