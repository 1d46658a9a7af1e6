#pragma once

// The plan variant dialog (4800): the variants of the plan selected in the publication view,
// to check for mounting, for a new document, for copying content into or removing copied
// content from; or, for a drop, the mounted variants that the dropped object goes into. The
// opener sets dtpVariantHierarchyModel's options (and, for a drop, loads it) and reads the
// checked variants from it afterwards; Cancel empties it.

#include "host/ui/CDialogController.h"

class inKARNUIVariantDialogController : public CDialogController {
public:
    explicit inKARNUIVariantDialogController(HostObject& owner) : CDialogController(owner) {}

    void InitializeDialogFields(IActiveContext* context) override;
    void UserCancelled() override;
};
