#pragma once

// The source/target variant dialog's observer: choosing a source in the drop-down makes that
// variant the model's source and shows the tree as the source's level asks.

#include "host/ui/CDialogObserver.h"

class inKARNUIVariantSourceTargetDialogObserver : public CDialogObserver {
public:
    explicit inKARNUIVariantSourceTargetDialogObserver(HostObject& owner) : CDialogObserver(owner) {}

    void AutoAttach() override;
    void AutoDetach() override;
    void Update(ClassID change, ISubject* subject, PMIID protocol, void* changedBy) override;
};
