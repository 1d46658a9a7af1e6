#pragma once

// The link dialog (4724): the "karn://" link of the selected object as text to edit. The
// link lives in the server facade; the action that opened the dialog goes to the edited one.

#include "host/ui/CDialogController.h"

class inKARNUIURLDialogController : public CDialogController {
public:
    explicit inKARNUIURLDialogController(HostObject& owner) : CDialogController(owner) {}
    void InitializeDialogFields(IActiveContext* context) override;
    void ApplyDialogFields(IActiveContext* context, WidgetID widgetId) override;
};
