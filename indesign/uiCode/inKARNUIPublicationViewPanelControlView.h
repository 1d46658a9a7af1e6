#pragma once

// The publication view panel's view: at least 207 by 230 points; resized, its body (the tree
// and the pages area, widget 0xa7b30) takes the new width and the height the top strip (widget
// 0xa7b2e, the current version) leaves, and the pages area takes what the tree leaves of it.

#include "host/ui/ControlView.h"

class inKARNUIPublicationViewPanelControlView : public ControlView {
public:
    explicit inKARNUIPublicationViewPanelControlView(HostObject& owner) : ControlView(owner) {}
    ~inKARNUIPublicationViewPanelControlView() override = default;

    PMPoint ConstrainDimensions(const PMPoint& size) const override;
    void Resize(const PMPoint& size, bool invalidate) override;
};
