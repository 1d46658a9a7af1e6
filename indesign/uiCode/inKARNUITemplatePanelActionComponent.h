#pragma once

// The template panel's menu: wrapping the selected text in a new condition or repeat tag
// (through the text tag options dialog), showing the server adornments of page items, and
// setting the front document's template type.

#include "host/ui/IActionComponent.h"

class inKARNUITemplatePanelActionComponent : public CActionComponent {
public:
    using CActionComponent::CActionComponent;
    void DoAction(IActiveContext* context, ActionID action, IControlView* widget) override;
    void UpdateActionStates(IActiveContext* context, IActionStateList* list, IControlView* widget) override;

    // The data level of the front document's data; asks before changing a type already set
    // and tells the observers of DbTemplateTypeChange.
    static void setTemplateType(int32_t type);
    // Inverts the show-adornments preference and adorns every open document accordingly.
    static void toggleShowAdornments();
};
