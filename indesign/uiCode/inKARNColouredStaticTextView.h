#pragma once

// A static text on a background of the interface's label colour (14).

#include "host/core/HostImpl.h"
#include "host/ui/IOwnerDrawnView.h"

class inKARNColouredStaticTextView : public HostImpl<IOwnerDrawnView> {
public:
    explicit inKARNColouredStaticTextView(HostObject& owner) : HostImpl<IOwnerDrawnView>(owner) {}
    void Draw(IGraphicsPort* port) override;
    void Hilite(int16_t) override {}

private:
    void DrawBackgroundFill(IGraphicsPort* port);
};
