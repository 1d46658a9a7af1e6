#pragma once

// The structure panel's view: at least 207 points wide and high enough for the template
// drop-down, the preview frame and the bottom strip; resized, the tree area takes what the
// bottom strip leaves and the drop-down and caption follow their neighbours.

#include "host/ui/ControlView.h"

class inKARNUITreeViewPanelControlView : public ControlView {
public:
    explicit inKARNUITreeViewPanelControlView(HostObject& owner) : ControlView(owner) {}
    ~inKARNUITreeViewPanelControlView() override = default;

    void Resize(const PMPoint& size, bool invalidate) override;
    PMPoint ConstrainDimensions(const PMPoint& size) const override;
};
