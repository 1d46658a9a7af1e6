#pragma once

#include "host/core/HostImpl.h"
#include "host/ui/UIIDs.h"

#include <vector>

class IActiveContext;
class IControlView;

inline constexpr PMIID IID_IACTIONCOMPONENT{0x1F17};

// Does what a menu action asks. The widget is the one whose pop-up menu the entry was chosen
// from; null for an entry of the main menu. This host has no active context to pass.
class IActionComponent : public IPMUnknown {
public:
    static constexpr PMIID kIID = IID_IACTIONCOMPONENT;
    virtual void DoAction(IActiveContext* context, ActionID action, IControlView* widget) = 0;
    // Before a menu shows its entries the host asks each entry's component for their state:
    // the list comes with the host's current states, the component changes what it decides.
    enum ActionStateBits : int16_t { kDisabled = 0, kEnabledAction = 1, kSelectedAction = 2 };
    struct ActionState {
        ActionID action;
        int16_t state = kDisabled;
    };
    using ActionStateList = std::vector<ActionState>;
    virtual void UpdateActionStates(IActiveContext*, ActionStateList&, IControlView*) {}
};

// The base of the plug-ins' action components: does nothing.
class CActionComponent : public HostImpl<IActionComponent> {
public:
    explicit CActionComponent(HostObject& owner) : HostImpl<IActionComponent>(owner) {}
    void DoAction(IActiveContext*, ActionID, IControlView*) override {}
};
