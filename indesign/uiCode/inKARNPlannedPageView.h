#pragma once

// The planned-page view (widget 0xa7bec): the selected planned page drawn to scale, one
// coloured box per cell with its texts, a frame around selected cells and a marker on cells
// whose page content differs from the plan; without a page the no-image picture. Each drawing
// leaves one tip per cell with text in the widget's planned-page data.

#include "host/core/HostImpl.h"
#include "host/doc/PMRect.h"
#include "host/ui/IOwnerDrawnView.h"

class IGraphicsPort;

class inKARNPlannedPageView : public HostImpl<IOwnerDrawnView> {
public:
    static constexpr double kBorder = 5.0;

    explicit inKARNPlannedPageView(HostObject& owner) : HostImpl<IOwnerDrawnView>(owner) {}

    void Draw(IGraphicsPort* port) override;
    void Hilite(int16_t) override {}
};
