#pragma once

// The new line style dialog: a name, colours, tints, weight, insets and line type for a style
// added to the line styles dialog's working copy. A name the copy has already, or no colour,
// keeps it open.

#include "host/ui/CDialogController.h"

class inKARNUINewLineStyleDialogController : public CDialogController {
public:
    using CDialogController::CDialogController;

    void InitializeDialogFields(IActiveContext* context) override;
    WidgetID ValidateDialogFields(IActiveContext* context) override;
    void ApplyDialogFields(IActiveContext* context, WidgetID widget) override;
    void UserCancelled() override {}
    void ClosingDialog(IActiveContext* context) override;
};
