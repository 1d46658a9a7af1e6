#pragma once

// The planned-page view's tip: every text of the cell under the mouse, the later cell where
// cells overlap.

#include "host/ui/ITip.h"

class inKARNPlannedPageTip : public AbstractTip {
public:
    explicit inKARNPlannedPageTip(HostObject& owner) : AbstractTip(owner) {}
    PMString GetTipText(const PMPoint& mouseLocation) override;
    bool UpdateToolTipOnMouseMove() override { return true; }
};
