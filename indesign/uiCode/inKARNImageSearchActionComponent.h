#pragma once

// The image search palette's menu: the two search options and the attribute list, ticked
// while on, and saving the front template as a document.

#include "host/ui/IActionComponent.h"

class inKARNImageSearchActionComponent : public CActionComponent {
public:
    using CActionComponent::CActionComponent;
    void DoAction(IActiveContext* context, ActionID action, IControlView* widget) override;
    void UpdateActionStates(IActiveContext* context, IActionStateList* list, IControlView* widget) override;
};
