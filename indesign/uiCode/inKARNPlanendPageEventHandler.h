#pragma once

// Clicks on the planned-page view: the left button selects the cell under the mouse (Shift
// adds or removes it), the right button pops up the panel's menu.

#include "host/ui/IEventHandler.h"

class inKARNPlanendPageEventHandler : public CEventHandler {
public:
    explicit inKARNPlanendPageEventHandler(HostObject& owner) : CEventHandler(owner) {}
    bool LButtonUp(IControlView* widget) override;
    bool RButtonDn(IControlView* widget) override;
};
