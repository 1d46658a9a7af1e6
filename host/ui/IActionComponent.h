#pragma once

#include "host/core/HostImpl.h"
#include "host/ui/UIIDs.h"

class IActiveContext;
class IControlView;

inline constexpr PMIID IID_IACTIONCOMPONENT{0x1F17};

// Does what a menu action asks. The widget is the one whose pop-up menu the entry was chosen
// from; null for an entry of the main menu. This host has no active context to pass.
class IActionComponent : public IPMUnknown {
public:
    static constexpr PMIID kIID = IID_IACTIONCOMPONENT;
    virtual void DoAction(IActiveContext* context, ActionID action, IControlView* widget) = 0;
};

// The base of the plug-ins' action components: does nothing.
class CActionComponent : public HostImpl<IActionComponent> {
public:
    explicit CActionComponent(HostObject& owner) : HostImpl<IActionComponent>(owner) {}
    void DoAction(IActiveContext*, ActionID, IControlView*) override {}
};
