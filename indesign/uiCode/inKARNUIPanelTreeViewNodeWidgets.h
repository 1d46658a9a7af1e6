#pragma once

// What tree rows of the plug-in's panels add: the panel's own menu on a right click, and the
// tooltip the row's widget manager left in the row's string data.

#include "host/ui/ITip.h"
#include "indesign/uiCode/inKARNUIDelegateEH.h"

class inKARNUIPanelMenuTreeViewNodeWidgetEH : public inKARNUIDelegateEH {
public:
    using inKARNUIDelegateEH::inKARNUIDelegateEH;
    // True when the menu was shown or there was none to show; false when a host manager is
    // missing.
    bool RButtonDn(IControlView* widget) override;
};

class inKARNUIPanelTreeViewNodeTip : public AbstractTip {
public:
    using AbstractTip::AbstractTip;
    PMString GetTipText(const PMPoint& mouseLocation) override;
    bool UpdateToolTipOnMouseMove() override { return false; }
};
