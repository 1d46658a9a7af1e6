#pragma once

// The task panel's menu: the task operations on the selected task, going to the task's
// object, the filter dialog, the refresh and the current-version-only switch, each enabled
// only where it can act.

#include "host/ui/IActionComponent.h"

class inKARNTaskPanelActionComponent : public CActionComponent {
public:
    using CActionComponent::CActionComponent;
    void DoAction(IActiveContext* context, ActionID action, IControlView* widget) override;
    void UpdateActionStates(IActiveContext* context, IActionStateList* list, IControlView* widget) override;
};
